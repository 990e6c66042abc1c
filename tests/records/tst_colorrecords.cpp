// The colour records: the clipboard texts with their confirmations, the record file with its
// CR LF line, failed saves, and clearing the fields, on the colour fields' own window.

#include <sys/resource.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "ColorFieldsFixture.h"
#include "ColorToString.h"
#include "FakeDialogs.h"
#include "color/ColorForms.h"
#include "platform/controls/WindowDialogs.h"
#include "records/ColorRecords.h"
#include "records/RecordFile.h"

using namespace Qt::StringLiterals;

namespace {

// The records of the fields over a scripted clipboard, message box and save dialog, with a fresh
// folder to save in.
struct RecordsFixture : ColorFieldsFixture {
  QTemporaryDir dir;
  FakeClipboard clipboard;
  FakeMessageBox messageBox;
  FakeDialogRunner dialogs;
  WindowDialogs windowDialogs{dialogs, &window};
  ColorRecords records{color, clipboard, messageBox, windowDialogs, &window};
};

}  // namespace

class TestColorRecords : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { f = std::make_unique<RecordsFixture>(); }
  void cleanup() { f.reset(); }

  void recordLine();
  void copies_data();
  void copies();
  void copiesComputedForms_data();
  void copiesComputedForms();
  void dialogFilters_data();
  void dialogFilters();
  void saveWritesOneLine_data();
  void saveWritesOneLine();
  void saveReplacesAndCancels();
  void saveFailureIsReported();
  void fullDiskKeepsTheEarlierFile();
  void readOnlyFileIsKept();
  void cleaningRed();

 private:
  CurrentColor& color() { return f->color; }
  const ColorFields::Controls& ui() { return f->controls; }
  static QByteArray bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::unique_ptr<RecordsFixture> f;
};

void TestColorRecords::recordLine() {
  QCOMPARE(colorRecordLine(u"16711680"_s, u"FF0000"_s, u"255"_s, u"0"_s, u"0"_s),
           u"Dec:16711680;Hex:FF0000;R:255;G:0;B:0"_s);
  QCOMPARE(colorRecordLine({}, {}, {}, {}, {}), u"Dec:;Hex:;R:;G:;B:"_s);
}

void TestColorRecords::copies_data() {
  QTest::addColumn<bool>("web");
  QTest::addColumn<QString>("hex");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("message");
  QTest::newRow("web data") << true << u"FF0000"_s << u"#FF0000"_s
                            << u"#FF0000 已经复制到剪贴板。"_s;
  QTest::newRow("plain data") << false << u"FF0000"_s << u"FF0000"_s
                              << u"FF0000 已经复制到剪贴板。"_s;
  QTest::newRow("lower case stays")
      << true << u"ff00ff"_s << u"#ff00ff"_s << u"#ff00ff 已经复制到剪贴板。"_s;
  QTest::newRow("web data, empty field")
      << true << QString() << u"#"_s << u"# 已经复制到剪贴板。"_s;
  QTest::newRow("plain data, empty field")
      << false << QString() << QString() << u" 已经复制到剪贴板。"_s;
}

void TestColorRecords::copies() {
  QFETCH(bool, web);
  QFETCH(QString, hex);
  QFETCH(QString, clipboard);
  QFETCH(QString, message);
  ui().hexText->setText(hex);
  if (web)
    f->records.copyWebHex();
  else
    f->records.copyPlainHex();
  QCOMPARE(f->clipboard.calls, (QStringList{u"clear"_s, u"set"_s}));
  QCOMPARE(f->clipboard.text, clipboard);
  QCOMPARE(f->messageBox.texts, QStringList{message});
}

// The computed forms, from the colour the fields hold.
void TestColorRecords::copiesComputedForms_data() {
  QTest::addColumn<QString>("form");  // a form of the copy menu, or a template
  QTest::addColumn<QString>("clipboard");
  QTest::newRow("rgb, commas") << u"rgb"_s << u"rgb(18, 52, 86)"_s;
  QTest::newRow("oklch") << u"oklch"_s << u"oklch(31.92% 0.07245 251.17)"_s;
  QTest::newRow("0x") << u"0x"_s << u"0x123456"_s;
  QTest::newRow("template") << u"{r};{g};{b} #{hex}"_s << u"18;52;86 #123456"_s;
}

void TestColorRecords::copiesComputedForms() {
  QFETCH(QString, form);
  QFETCH(QString, clipboard);
  const QMap<QString, QString (*)(ColorValue)> forms{
      {u"rgb"_s, rgbCommaText}, {u"oklch"_s, oklchText}, {u"0x"_s, prefixedHexText}};
  color().fillFromColorValue(colorValueOf(18, 52, 86));
  if (forms.contains(form))
    f->records.copyForm(forms[form]);
  else
    f->records.copyTemplate(form);
  QCOMPARE(f->clipboard.text, clipboard);
  QCOMPARE(f->messageBox.texts, QStringList{clipboard + u" 已经复制到剪贴板。"_s});
}

void TestColorRecords::saveWritesOneLine_data() {
  QTest::addColumn<int>("code");  // -1: every field empty
  QTest::addColumn<QByteArray>("line");
  QTest::newRow("red") << 0xFF0000 << "Dec:16711680;Hex:FF0000;R:255;G:0;B:0\r\n"_ba;
  QTest::newRow("blue") << 0x0000FF << "Dec:000255;Hex:0000FF;R:0;G:0;B:255\r\n"_ba;
  QTest::newRow("every field empty") << -1 << "Dec:;Hex:;R:;G:;B:\r\n"_ba;
}

void TestColorRecords::saveWritesOneLine() {
  QFETCH(int, code);
  QFETCH(QByteArray, line);
  if (code < 0) {
    for (TypedLimitEdit* box : {ui().decimalText, ui().componentTexts[0], ui().componentTexts[1],
                                ui().componentTexts[2], ui().hexText})
      box->setText(QString());
  } else {
    color().fillFromColorCode(ColorCode(code));
  }
  const QString path = f->dir.filePath(u"颜色记录"_s);  // a name without extension stays so
  f->dialogs.files.enqueue(path);
  f->records.saveRecord();
  QCOMPARE(bytes(path), line);
  QCOMPARE(f->dialogs.fileRequests.last().filters, QStringList{u"文本文件 (*.txt)"_s});
  QVERIFY(f->messageBox.texts.isEmpty());
}

void TestColorRecords::dialogFilters_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("pattern in the description once")
      << u"文本文件(*.txt)|*.txt"_s << QStringList{u"文本文件 (*.txt)"_s};
  QTest::newRow("description alone, trailing bar")
      << u"JPG图片|*.JPG|所有图片|*.*|"_s << QStringList{u"JPG图片 (*.JPG)"_s, u"所有图片 (*.*)"_s};
  QTest::newRow("several patterns")
      << u"图片 (*.jpg *.gif)|*.jpg;*.gif"_s << QStringList{u"图片 (*.jpg *.gif)"_s};
  QTest::newRow("another pattern in the description is kept")
      << u"旧文件(*.bak)|*.txt|名称"_s << QStringList{u"旧文件(*.bak) (*.txt)"_s};
}

// The file types as the dialog shows them, and the one left chosen read back by its place.
void TestColorRecords::dialogFilters() {
  QFETCH(QString, filter);
  QFETCH(QStringList, shown);
  f->windowDialogs.filter = filter;
  f->dialogs.files.enqueue(f->dir.filePath(u"a"_s));
  f->dialogs.filterChoices.enqueue(static_cast<int>(shown.size() - 1));
  QVERIFY(f->windowDialogs.showSave());
  QCOMPARE(f->dialogs.fileRequests.last().filters, shown);
  QCOMPARE(f->windowDialogs.filterIndex, shown.size() - 1);
}

void TestColorRecords::saveReplacesAndCancels() {
  const QString path = f->dir.filePath(u"record.txt"_s);
  color().fillFromColorCode(ColorCode(0xFF0000));
  f->dialogs.files.enqueue(path);
  f->records.saveRecord();
  color().fillFromColorCode(ColorCode(0x0000FF));
  f->dialogs.files.enqueue(path);
  f->records.saveRecord();
  QCOMPARE(bytes(path), "Dec:000255;Hex:0000FF;R:0;G:0;B:255\r\n"_ba);  // replaced, not appended

  // A cancel writes nothing, although the dialog last returned this very name.
  color().fillFromColorCode(ColorCode(0x00FF00));
  f->records.saveRecord();
  QCOMPARE(bytes(path), "Dec:000255;Hex:0000FF;R:0;G:0;B:255\r\n"_ba);
  QVERIFY(f->messageBox.texts.isEmpty());
}

void TestColorRecords::saveFailureIsReported() {
  const QString missingFolder = f->dir.filePath(u"missing/record.txt"_s);
  const QString folder = f->dir.filePath(u"a folder"_s);
  QVERIFY(QDir(f->dir.path()).mkdir(u"a folder"_s));
  for (const QString& path : {missingFolder, folder}) {
    f->messageBox.texts.clear();
    f->dialogs.files.enqueue(path);
    f->records.saveRecord();
    QCOMPARE(f->messageBox.texts, QStringList{u"无法保存文件“%1”！"_s.arg(path)});
  }
  QVERIFY(QFileInfo(folder).isDir());
  QVERIFY(!QFileInfo::exists(missingFolder));
  color().fillFromColorCode(ColorCode(0x123456));  // the window goes on working
  QCOMPARE(ui().hexText->text(), u"123456"_s);
}

void TestColorRecords::fullDiskKeepsTheEarlierFile() {
  const QString path = f->dir.filePath(u"record.txt"_s);
  color().fillFromColorCode(ColorCode(0xFF0000));
  f->dialogs.files.enqueue(path);
  f->records.saveRecord();
  const QByteArray earlier = bytes(path);
  QCOMPARE(earlier, "Dec:16711680;Hex:FF0000;R:255;G:0;B:0\r\n"_ba);

  // A file size limit stands in for a full disk: the write fails part way.
  struct rlimit old;
  QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old;
  tiny.rlim_cur = 16;
  QVERIFY(setrlimit(RLIMIT_FSIZE, &tiny) == 0);
  color().fillFromColorCode(ColorCode(0x0000FF));
  f->dialogs.files.enqueue(path);
  f->records.saveRecord();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);

  QCOMPARE(f->messageBox.texts, QStringList{cannotSaveMessage(path)});
  QCOMPARE(bytes(path), earlier);
}

void TestColorRecords::readOnlyFileIsKept() {
  if (geteuid() == 0) QSKIP("root may write any file, so a read-only file cannot be shown here");
  const QString path = f->dir.filePath(u"locked.txt"_s);
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("mine\r\n");
  }
  QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
  f->dialogs.files.enqueue(path);
  f->records.saveRecord();
  QCOMPARE(f->messageBox.texts, QStringList{cannotSaveMessage(path)});
  QCOMPARE(bytes(path), "mine\r\n"_ba);
}

void TestColorRecords::cleaningRed() {
  color().fillFromColorCode(ColorCode(0xFF0000));
  f->records.clearColor();
  QCOMPARE(ui().componentTexts[0]->text(), u"0"_s);
  QCOMPARE(ui().componentTexts[1]->text(), QString());
  QCOMPARE(ui().componentTexts[2]->text(), QString());
  QCOMPARE(ui().hexText->text(), u"000000"_s);
  QCOMPARE(ui().decimalText->text(), QString());
  for (ReleaseScrollBar* bar : ui().componentBars) QCOMPARE(bar->value(), 0);
  QCOMPARE(colorValueOf(ui().swatch->fillColor()), ColorValue(16777215));

  const QString path = f->dir.filePath(u"cleared.txt"_s);
  f->dialogs.files.enqueue(path);
  f->records.saveRecord();
  QCOMPARE(bytes(path), "Dec:;Hex:000000;R:0;G:;B:\r\n"_ba);
}

QTEST_MAIN(TestColorRecords)
#include "tst_colorrecords.moc"
