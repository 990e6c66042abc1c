#include <QApplication>
#include <QScreen>

#include "MainWindow.h"
#include "QuitSignals.h"
#include "Services.h"
#include "Settings.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tintora"));
  // The window may be hidden in the tray; the program ends with the main window's close sequence.
  QApplication::setQuitOnLastWindowClosed(false);

  DesktopServices desktop;
  MainWindow form(desktop.services(), settingsFilePath());
  QObject::connect(&form, &MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  QuitSignals quitSignals;
  QObject::connect(&quitSignals, &QuitSignals::received, &form, &QWidget::close);

  form.adjustSize();
  const QRect screen = form.screen()->availableGeometry();
  form.move(screen.center() - form.rect().center());
  form.show();
  return app.exec();
}
