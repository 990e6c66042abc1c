// The Qt dialogs as they are configured before anyone sees them: which files the file dialog
// lists under each name filter, where it starts, how saving treats the name typed, and how the
// message box shows its text. Nothing here runs a dialog modally.

#include <QAbstractButton>
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <utility>

#include "platform/qt/QtDialogs.h"

using namespace Qt::StringLiterals;

namespace {

const QString kJpg = u"JPG图片 (*.JPG)"_s;
const QString kGif = u"GIF图片 (*.gif)"_s;
const QString kAll = u"所有图片 (*.*)"_s;
const QString kJpgOrGif = u"图片 (*.JPG *.GIF)"_s;

QString canonical(const QString& path) {
  return QFileInfo(path).canonicalFilePath();
}

// The names the dialog's file list shows under its current folder, sorted. A row the model keeps
// but disables for the filter is not one the user can pick, so it does not count.
QStringList listedNames(const QFileDialog& dialog) {
  const auto* view = dialog.findChild<QListView*>(u"listView"_s);
  if (!view || !view->model()) return {u"<no file list>"_s};
  const QAbstractItemModel& model = *view->model();
  const QModelIndex root = view->rootIndex();
  QStringList names;
  for (int row = 0; row < model.rowCount(root); ++row) {
    const QModelIndex index = model.index(row, 0, root);
    if (model.flags(index) & Qt::ItemIsEnabled) names << index.data().toString();
  }
  names.sort();
  return names;
}

// Closes any modal window other than `dialog` that opens while it is armed, and remembers that
// one did, so a question the dialog should not ask fails the test instead of waiting for a person.
class ModalWatch {
 public:
  explicit ModalWatch(const QWidget& dialog) {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this, &dialog] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == &dialog) return;
      m_asked = true;
      modal->close();
    });
    m_timer.start();
  }
  [[nodiscard]] bool asked() const { return m_asked; }

 private:
  QTimer m_timer;
  bool m_asked = false;
};

}  // namespace

class TestQtDialogs : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();

  void listsNamesOfAnyCase_data();
  void listsNamesOfAnyCase();
  void startingFolder_data();
  void startingFolder();
  void saveTakesNameAsTyped_data();
  void saveTakesNameAsTyped();
  void messageBoxShowsPlainLines_data();
  void messageBoxShowsPlainLines();
  void questionAnswered_data();
  void questionAnswered();

 private:
  QTemporaryDir m_dir;
};

void TestQtDialogs::initTestCase() {
  QVERIFY(m_dir.isValid());
  for (const QString& name :
       {u"photo.jpg"_s, u"PHOTO.JPG"_s, u"a.Jpg"_s, u"b.gif"_s, u"c.png"_s, u"notes.txt"_s}) {
    QFile file(m_dir.filePath(name));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(name));
  }
}

void TestQtDialogs::listsNamesOfAnyCase_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QStringList>("listed");
  const QStringList jpgs{u"PHOTO.JPG"_s, u"a.Jpg"_s, u"photo.jpg"_s};
  const QStringList all{u"PHOTO.JPG"_s, u"a.Jpg"_s,     u"b.gif"_s,
                        u"c.png"_s,     u"notes.txt"_s, u"photo.jpg"_s};
  for (const auto& [mode, name] :
       {std::pair{QFileDialog::AcceptOpen, "open"}, std::pair{QFileDialog::AcceptSave, "save"}}) {
    QTest::addRow("%s, upper-case jpg pattern", name) << int(mode) << kJpg << jpgs;
    QTest::addRow("%s, lower-case gif pattern", name)
        << int(mode) << kGif << QStringList{u"b.gif"_s};
    QTest::addRow("%s, any extension", name) << int(mode) << kAll << all;
    QTest::addRow("%s, two patterns", name)
        << int(mode) << kJpgOrGif
        << QStringList{u"PHOTO.JPG"_s, u"a.Jpg"_s, u"b.gif"_s, u"photo.jpg"_s};
  }
}

void TestQtDialogs::listsNamesOfAnyCase() {
  QFETCH(int, mode);
  QFETCH(QString, filter);
  QFETCH(QStringList, listed);
  const auto dialog =
      makeFileDialog(nullptr, {u"选择"_s, m_dir.path(), {}, {kJpg, kGif, kAll, kJpgOrGif}},
                     static_cast<QFileDialog::AcceptMode>(mode));
  // The offscreen platform has no native dialogs, so only the option shows which one a desktop
  // would get.
  QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
  auto* model = dialog->findChild<QFileSystemModel*>();
  QVERIFY(model);
  // The folder loads on a worker thread and reports back through the event loop, so nothing
  // can be missed between building the dialog and listening here.
  QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
  const auto folderLoaded = [&] {
    for (const QList<QVariant>& args : loaded)
      if (canonical(args.at(0).toString()) == canonical(m_dir.path())) return true;
    return false;
  };
  // Switching filters is how the user gets to every entry but the first.
  dialog->selectNameFilter(filter);
  QCOMPARE(dialog->selectedNameFilter(), filter);
  QTRY_VERIFY(folderLoaded());
  QTRY_COMPARE(listedNames(*dialog), listed);
}

void TestQtDialogs::startingFolder_data() {
  QTest::addColumn<QString>("directory");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("selected");
  const QString dir = m_dir.path();
  const QString photo = m_dir.filePath(u"photo.jpg"_s);
  const QString home = QDir::homePath();
  const int open = QFileDialog::AcceptOpen;
  const int save = QFileDialog::AcceptSave;
  QTest::newRow("existing folder") << dir << open << dir << QString();
  QTest::newRow("existing folder, trailing slash") << dir + u'/' << save << dir << QString();
  QTest::newRow("existing file, open") << photo << open << dir << photo;
  QTest::newRow("existing file, save") << photo << save << dir << photo;
  QTest::newRow("file filtered out")
      << m_dir.filePath(u"notes.txt"_s) << open << dir << m_dir.filePath(u"notes.txt"_s);
  QTest::newRow("word, open") << u"无相关项"_s << open << home << QString();
  QTest::newRow("word, save") << u"无相关项"_s << save << home << QString();
  QTest::newRow("empty") << QString() << open << home << QString();
  QTest::newRow("missing file in existing folder")
      << m_dir.filePath(u"missing.jpg"_s) << open << home << QString();
}

void TestQtDialogs::startingFolder() {
  QFETCH(QString, directory);
  QFETCH(int, mode);
  QFETCH(QString, folder);
  QFETCH(QString, selected);
  const auto dialog = makeFileDialog(nullptr, {u"选择"_s, directory, {}, {kJpg, kAll}},
                                     static_cast<QFileDialog::AcceptMode>(mode));
  QCOMPARE(canonical(dialog->directory().absolutePath()), canonical(folder));
  if (selected.isEmpty()) {
    // Nothing named means nothing the dialog could return without the user choosing.
    for (const QString& file : dialog->selectedFiles())
      QVERIFY2(!QFileInfo(file).isFile(), qPrintable(file));
  } else {
    QCOMPARE(dialog->selectedFiles(), QStringList{selected});
  }
}

void TestQtDialogs::saveTakesNameAsTyped_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("chosen");
  QTest::newRow("existing file is replaced") << u"photo.jpg"_s << u"photo.jpg"_s;
  QTest::newRow("typed case kept") << u"b.GIF"_s << u"b.GIF"_s;
  QTest::newRow("no suffix added") << u"picture"_s << u"picture"_s;
  QTest::newRow("other suffix kept") << u"picture.bmp"_s << u"picture.bmp"_s;
}

void TestQtDialogs::saveTakesNameAsTyped() {
  QFETCH(QString, typed);
  QFETCH(QString, chosen);
  const auto dialog =
      makeFileDialog(nullptr, {u"保存"_s, m_dir.path(), {}, {kJpg, kGif}}, QFileDialog::AcceptSave);
  dialog->selectFile(typed);
  auto* buttons = dialog->findChild<QDialogButtonBox*>(u"buttonBox"_s);
  QVERIFY(buttons);
  QPushButton* saveButton = buttons->button(QDialogButtonBox::Save);
  QVERIFY(saveButton);
  QVERIFY(saveButton->isEnabled());
  const ModalWatch watch(*dialog);
  saveButton->click();
  QVERIFY2(!watch.asked(), "the dialog asked before taking the name");
  QCOMPARE(dialog->result(), int(QDialog::Accepted));
  QCOMPARE(dialog->selectedFiles(), QStringList{m_dir.filePath(chosen)});
}

void TestQtDialogs::messageBoxShowsPlainLines_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shown");
  QTest::newRow("CR LF breaks") << u"第一行\r\n第二行\r\n"_s << u"第一行\n第二行\n"_s;
  QTest::newRow("LF break") << u"一\n二"_s << u"一\n二"_s;
  QTest::newRow("lone CR") << u"一\r二"_s << u"一\n二"_s;
  QTest::newRow("looks like markup") << u"<b>粗</b> &amp;\r\n<br>"_s << u"<b>粗</b> &amp;\n<br>"_s;
  QTest::newRow("empty") << QString() << QString();
}

void TestQtDialogs::messageBoxShowsPlainLines() {
  QFETCH(QString, text);
  QFETCH(QString, shown);
  const auto box = makeMessageBox(nullptr, text);
  QCOMPARE(box->windowTitle(), u"Tintora"_s);
  QCOMPARE(box->icon(), QMessageBox::NoIcon);
  QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
  // What the user reads is the label's text in the label's format, not the box's property.
  const auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
  QVERIFY(label);
  QCOMPARE(label->textFormat(), Qt::PlainText);
  QCOMPARE(label->text(), shown);
}

// The question's two buttons as the user meets them: Return takes the offer, Esc and the other
// button decline it.
void TestQtDialogs::questionAnswered_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("Return") << u"return"_s << true;
  QTest::newRow("Esc") << u"escape"_s << false;
  QTest::newRow("the other button") << u"关闭"_s << false;
}

void TestQtDialogs::questionAnswered() {
  QFETCH(QString, answer);
  QFETCH(bool, accepted);
  QString shownText;
  QStringList buttons;
  QTimer::singleShot(0, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    shownText = box->findChild<QLabel*>(u"qt_msgbox_label"_s)->text();
    for (const QAbstractButton* button : box->buttons()) buttons << button->text();
    if (answer == u"return")
      QTest::keyClick(box, Qt::Key_Return);
    else if (answer == u"escape")
      QTest::keyClick(box, Qt::Key_Escape);
    else
      for (QAbstractButton* button : box->buttons())
        if (button->text() == answer) button->click();
  });
  QtMessageBox messages;
  QCOMPARE(messages.ask(nullptr, u"a\r\nb"_s, u"用桌面取色器"_s, u"关闭"_s), accepted);
  QCOMPARE(shownText, u"a\nb"_s);
  buttons.sort();
  QCOMPARE(buttons, (QStringList{u"关闭"_s, u"用桌面取色器"_s}));
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
