// The yardstick for bench_startup: about the least a Qt Widgets main window with a menu bar, a
// toolbar and a few text fields costs to start. It is shown by the program's own placement of its
// main window (sized to its contents, centred on the screen) under the title "Minimal".
//
// run: minimal_window (bench_startup starts it on its own X server; it runs until closed).

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include "app/WindowPlacement.h"

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(u"Minimal"_s);

  QMainWindow window;
  window.setWindowTitle(u"Minimal"_s);
  const struct {
    QString title;
    QStringList items;
  } menus[] = {
      {u"&File"_s, {u"&Open"_s, u"&Save"_s, u"E&xit"_s}},
      {u"&Edit"_s, {u"&Copy"_s, u"&Paste"_s, u"C&lear"_s}},
      {u"&tools"_s, {u"&Random"_s, u"&Pick"_s, u"&Convert"_s}},
      {u"&Help"_s, {u"&Contents"_s, u"&Info"_s}},
  };
  int key = 0;
  for (const auto& m : menus) {
    QMenu* menu = window.menuBar()->addMenu(m.title);
    for (const QString& item : m.items)
      menu->addAction(item)->setShortcut(Qt::CTRL | Qt::Key(Qt::Key_A + key++));
  }

  // Icons from the style, which draws them itself: no files to read.
  QToolBar* toolbar = window.addToolBar(u"tools"_s);
  for (const QStyle::StandardPixmap icon :
       {QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton, QStyle::SP_DialogResetButton,
        QStyle::SP_BrowserReload, QStyle::SP_DialogHelpButton})
    toolbar->addAction(window.style()->standardIcon(icon), QString());

  auto* client = new QWidget(&window);
  auto* form = new QFormLayout(client);
  for (const QString& label : {u"Red"_s, u"Green"_s, u"Blue"_s, u"code"_s})
    form->addRow(label, new QLineEdit(client));
  window.setCentralWidget(client);

  showCentred(window);
  return app.exec();
}
