// Drives the real program on a private X server with a window manager and a tray: typing into a
// field repaints the swatch, the window's shortcuts beat the field's editing keys, the
// always-on-top option reaches the window manager, the window minimises into the tray and comes
// back, the screen picker hands the colour under the pointer over, a SIGTERM closes the program
// through its close sequence, and the state survives the close in setting.ini.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "DesktopTest.h"
#include "Driver.h"

using namespace Qt::StringLiterals;

using namespace driver;

// A borderless window of one colour at a fixed place, for the picker to find.
class ColourWindow : public QWidget {
 public:
  ColourWindow(QColor colour, QRect geometry) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
    setGeometry(geometry);
  }
};

QString waitForPicker() {
  return waitForWindows(u"^屏幕取色"_s).value(0);
}

// The picker opened from the started program's main window, with one F2 grab at (1075, 875) in
// its list; empty when the window or the picker did not come.
QString pickerWithOneGrab(Tintora& tintora) {
  const QString id = tintora.waitForWindow();
  if (id.isEmpty()) return {};
  xdotool({u"windowactivate"_s, u"--sync"_s, id});
  xdotool({u"key"_s, u"ctrl+e"_s});
  const QString picker = waitForPicker();
  if (picker.isEmpty()) return {};
  xdotool({u"mousemove"_s, u"1075"_s, u"875"_s});
  QTest::qWait(250);
  xdotool({u"keydown"_s, u"F2"_s, u"sleep"_s, u"0.02"_s, u"keyup"_s, u"F2"_s});
  QTest::qWait(250);
  return picker;
}

class TestEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void typedComponentRepaintsAndPersists();
  void screenPickerHandsOverTheColour();
  void quickTapsOfThePickerKeys();
  void escInTheSaveDialogKeepsTheList();
  void escInTheDropDownKeepsThePicker();
  void pickFromTheCommandLine_data();
  void pickFromTheCommandLine();
  void terminationSavesTheSettings();
  void restartRestoresColourAndTopmost();
  void cancelledColourDialogChangesNothing();
  void minimiseIntoTrayAndBack();
  void secondStartShowsTheFirst();
  void copyAsReachesTheClipboard();
};

void TestEndToEnd::typedComponentRepaintsAndPersists() {
  Tintora tintora;
  const QString id = tintora.waitForWindow();
  QVERIFY2(!id.isEmpty(), tintora.noWindowStory().constData());
  const MainWindowPlaces w(id);
  QCOMPARE(pixelAt(w.swatch()), QColor(0, 0, 0));

  xdotool({u"mousemove"_s, u"--sync"_s, QString::number(w.redField().x()),
           QString::number(w.redField().y()), u"click"_s, u"1"_s});
  w.typeRed(u"200"_s);
  QTRY_COMPARE_WITH_TIMEOUT(pixelAt(w.swatch()), QColor(200, 0, 0), 5000);

  // Ctrl+A is the clear command, not select-all: the swatch turns white, the red field reads 0,
  // and a 7 typed after it makes 07, that is red 7.
  xdotool({u"key"_s, u"--delay"_s, u"40"_s, u"End"_s, u"ctrl+a"_s});
  QTRY_COMPARE_WITH_TIMEOUT(pixelAt(w.swatch()), QColor(255, 255, 255), 5000);
  xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"7"_s});
  QTRY_COMPARE_WITH_TIMEOUT(pixelAt(w.swatch()), QColor(7, 0, 0), 5000);

  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  QVERIFY(tintora.waitForExit());
  QCOMPARE(tintora.settings(), "[common]\nR=7\nG=\nB=\nopp=0\nTop=0\n"_ba);
}

void TestEndToEnd::screenPickerHandsOverTheColour() {
  ColourWindow target(QColor(12, 200, 99), QRect(1000, 800, 150, 150));
  target.show();
  QVERIFY(QTest::qWaitForWindowExposed(&target));

  Tintora tintora;
  const QString id = tintora.waitForWindow();
  QVERIFY(!id.isEmpty());
  const MainWindowPlaces w(id);

  // Ctrl+E in a text field opens the picker rather than moving to the end of the line.
  w.clickRedField();
  xdotool({u"key"_s, u"--delay"_s, u"40"_s, u"ctrl+e"_s});
  const QString picker = waitForPicker();
  QVERIFY2(!picker.isEmpty(), "the screen picker did not open");
  QTRY_VERIFY_WITH_TIMEOUT(!visible(id), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(MainWindowPlaces(picker).above(), 5000);

  // F2 is polled whichever window has the focus; Esc closes the picker.
  xdotool({u"mousemove"_s, u"1075"_s, u"875"_s});
  xdotool({u"keydown"_s, u"F2"_s});
  QTest::qWait(350);
  xdotool({u"keyup"_s, u"F2"_s});
  xdotool({u"keydown"_s, u"Escape"_s});
  QString back;
  QTRY_VERIFY_WITH_TIMEOUT(!(back = tintora.waitForWindow()).isEmpty(), 10000);
  xdotool({u"keyup"_s, u"Escape"_s});
  QTRY_VERIFY_WITH_TIMEOUT(!visible(picker, u"^屏幕取色"_s), 5000);

  const MainWindowPlaces shown(back);
  QTRY_COMPARE_WITH_TIMEOUT(pixelAt(shown.swatch()), QColor(12, 200, 99), 5000);
  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, back});
  QVERIFY(tintora.waitForExit());
  QCOMPARE(tintora.settings(), "[common]\nR=12\nG=200\nB=99\nopp=0\nTop=0\n"_ba);
}

// Taps of 20 ms, shorter than the picker's 100 ms poll, each count: Esc closes the picker every
// time, one F2 tap grabs one entry, and F2 held for 350 ms grabs at each poll as before.
void TestEndToEnd::quickTapsOfThePickerKeys() {
  Tintora tintora;
  QString id = tintora.waitForWindow();
  QVERIFY(!id.isEmpty());
  const auto tap = [](const QString& key) {
    xdotool({u"keydown"_s, key, u"sleep"_s, u"0.02"_s, u"keyup"_s, key});
  };
  const auto openPicker = [&] {
    xdotool({u"windowactivate"_s, u"--sync"_s, id});
    xdotool({u"key"_s, u"ctrl+e"_s});
    return waitForPicker();
  };

  for (int round = 0; round < 20; ++round) {
    const QString picker = openPicker();
    QVERIFY2(!picker.isEmpty(), qPrintable(u"round %1: no picker"_s.arg(round)));
    QTest::qWait(150);  // the picker is polling
    tap(u"Escape"_s);
    QTRY_VERIFY2_WITH_TIMEOUT(!visible(picker, u"^屏幕取色"_s),
                              qPrintable(u"round %1: the picker stayed open"_s.arg(round)), 3000);
    id = tintora.waitForWindow();
    QVERIFY(!id.isEmpty());
  }

  const QString picker = openPicker();
  QVERIFY(!picker.isEmpty());
  QTest::qWait(150);
  tap(u"F2"_s);
  QTest::qWait(300);
  xdotool({u"keydown"_s, u"F2"_s, u"sleep"_s, u"0.35"_s, u"keyup"_s, u"F2"_s});
  QTest::qWait(300);

  // The grab list, saved through Alt+S and the file dialog.
  const QString saved = tintora.folder() + u"/grabs.txt"_s;
  const QStringList before = windowsOf(tintora);
  xdotool({u"windowactivate"_s, u"--sync"_s, picker});
  xdotool({u"key"_s, u"alt+s"_s});
  // The file dialog opens with the focus in its name field.
  QString dialog;
  QTRY_VERIFY_WITH_TIMEOUT(!(dialog = newWindowOf(tintora, before)).isEmpty(), 10000);
  QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), dialog, 10000);
  xdotool({u"type"_s, u"--delay"_s, u"20"_s, saved});
  xdotool({u"key"_s, u"Return"_s});
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), 5000);
  QFile file(saved);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const qsizetype entries = file.readAll().count("\r\n");
  QVERIFY2(entries == 4 || entries == 5, qPrintable(u"%1 entries"_s.arg(entries)));
}

void TestEndToEnd::terminationSavesTheSettings() {
  Tintora tintora;
  const QString id = tintora.waitForWindow();
  QVERIFY(!id.isEmpty());
  const MainWindowPlaces w(id);
  w.clickRedField();
  w.typeRed(u"42"_s);
  QTRY_COMPARE_WITH_TIMEOUT(pixelAt(w.swatch()), QColor(42, 0, 0), 5000);
  tintora.terminate();
  QVERIFY(tintora.waitForExit());
  QCOMPARE(tintora.settings(), "[common]\nR=42\nG=无相关项\nB=无相关项\nopp=0\nTop=0\n"_ba);
}

void TestEndToEnd::restartRestoresColourAndTopmost() {
  Tintora tintora("[common]\nR=10\nG=20\nB=30\nopp=1\nTop=1\n"_ba);
  const QString id = tintora.waitForWindow();
  QVERIFY(!id.isEmpty());
  const MainWindowPlaces w(id);
  QTRY_COMPARE_WITH_TIMEOUT(pixelAt(w.swatch()), QColor(10, 20, 30), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(w.above(), 5000);

  xdotool({u"windowactivate"_s, u"--sync"_s, id});
  xdotool({u"key"_s, u"ctrl+t"_s});
  QTRY_VERIFY_WITH_TIMEOUT(!w.above(), 5000);

  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  QVERIFY(tintora.waitForExit());
  QCOMPARE(tintora.settings(), "[common]\nR=10\nG=20\nB=30\nopp=1\nTop=0\n"_ba);
}

// Qt's colour dialog opens at the current colour, and Esc in it leaves the colour as it was.
void TestEndToEnd::cancelledColourDialogChangesNothing() {
  Tintora tintora("[common]\nR=10\nG=20\nB=30\n"_ba);
  const QString id = tintora.waitForWindow();
  QVERIFY(!id.isEmpty());
  const MainWindowPlaces w(id);
  QTRY_COMPARE_WITH_TIMEOUT(pixelAt(w.swatch()), QColor(10, 20, 30), 5000);
  const QStringList before = windowsOf(tintora);
  xdotool({u"windowactivate"_s, u"--sync"_s, id});
  xdotool({u"key"_s, u"ctrl+w"_s});
  QString dialog;
  QTRY_VERIFY_WITH_TIMEOUT(!(dialog = newWindowOf(tintora, before)).isEmpty(), 5000);
  QTest::qWait(300);
  xdotool({u"key"_s, u"Escape"_s});
  QTRY_VERIFY_WITH_TIMEOUT(!windowsOf(tintora).contains(dialog), 5000);
  QTest::qWait(300);
  QCOMPARE(pixelAt(w.swatch()), QColor(10, 20, 30));
  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  QVERIFY(tintora.waitForExit());
  QCOMPARE(tintora.settings(), "[common]\nR=10\nG=20\nB=30\nopp=0\nTop=0\n"_ba);
}

void TestEndToEnd::minimiseIntoTrayAndBack() {
  Tintora tintora("[common]\nTop=1\n"_ba);
  const QString id = tintora.waitForWindow();
  QVERIFY(!id.isEmpty());
  const QSize size = windowGeometry(id).size();
  QTRY_VERIFY_WITH_TIMEOUT(MainWindowPlaces(id).above(), 5000);

  // The icon sits in the tray as the one other window of the program.
  QString icon;
  QTRY_VERIFY_WITH_TIMEOUT(
      !(icon = run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"tintora"_s})
                   .split(u'\n', Qt::SkipEmptyParts)
                   .filter(QRegularExpression(u"^(?!"_s + id + u"$)"_s))
                   .value(0))
           .isEmpty(),
      10000);

  xdotool({u"windowminimize"_s, u"--sync"_s, id});
  QTRY_VERIFY_WITH_TIMEOUT(!visible(id), 5000);

  xdotool({u"mousemove"_s, u"--window"_s, icon, u"4"_s, u"4"_s, u"click"_s, u"1"_s});
  QString back;
  QTRY_VERIFY_WITH_TIMEOUT(!(back = tintora.waitForWindow()).isEmpty(), 10000);
  QCOMPARE(windowGeometry(back).size(), size);
  // The always-on-top layer outlives the trip through the tray.
  QTRY_VERIFY_WITH_TIMEOUT(MainWindowPlaces(back).above(), 5000);

  // The tray menu's last item, "退出", ends the program through the close sequence.
  const QStringList withoutMenu = windowsOf(tintora);
  xdotool({u"mousemove"_s, u"--window"_s, icon, u"4"_s, u"4"_s, u"click"_s, u"3"_s});
  QTRY_VERIFY_WITH_TIMEOUT(!newWindowOf(tintora, withoutMenu).isEmpty(), 10000);
  xdotool({u"key"_s, u"--delay"_s, u"100"_s, u"Up"_s, u"Return"_s});
  QVERIFY(tintora.waitForExit());
  QVERIFY(tintora.settings().contains("\nTop=1"));
}

// A second start in the same session brings the first window back from the tray and ends; the
// first instance runs on with its own settings.
void TestEndToEnd::secondStartShowsTheFirst() {
  QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const Tintora::Environment shared{{u"XDG_RUNTIME_DIR"_s, runtime.path()}};
  Tintora first("[common]\nR=10\nG=20\nB=30\n"_ba, shared);
  const QString id = first.waitForWindow();
  QVERIFY(!id.isEmpty());
  xdotool({u"windowminimize"_s, u"--sync"_s, id});
  QTRY_VERIFY_WITH_TIMEOUT(!visible(id), 5000);

  Tintora second("[common]\nR=1\nG=2\nB=3\n"_ba, shared);
  QVERIFY(second.waitForExit());
  QVERIFY(second.endedNormally());
  QString back;
  QTRY_VERIFY_WITH_TIMEOUT(!(back = first.waitForWindow()).isEmpty(), 10000);
  QCOMPARE(waitForWindows(u"^Tintora$"_s).size(), 1);

  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, back});
  QVERIFY(first.waitForExit());
  QCOMPARE(first.settings(), "[common]\nR=10\nG=20\nB=30\nopp=0\nTop=0\n"_ba);
  QCOMPARE(second.settings(), "[common]\nR=1\nG=2\nB=3\n"_ba);  // never read or written
}

// The copy menu's CSS form, chosen by keyboard as a user would, is on the desktop's clipboard.
void TestEndToEnd::copyAsReachesTheClipboard() {
  Tintora tintora("[common]\nR=18\nG=52\nB=86\n"_ba);
  const QString id = tintora.waitForWindow();
  QVERIFY(!id.isEmpty());
  xdotool({u"windowactivate"_s, u"--sync"_s, id});
  // Edit, Copy, past the two hex forms to the first CSS one.
  xdotool({u"key"_s, u"--delay"_s, u"150"_s, u"alt+a"_s, u"Right"_s, u"Down"_s, u"Down"_s,
           u"Return"_s});
  QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), u"rgb(18, 52, 86)"_s, 5000);
  QString box;
  QTRY_VERIFY_WITH_TIMEOUT(!(box = waitForWindows(u"^Tintora$"_s)
                                       .filter(QRegularExpression(u"^(?!"_s + id + u"$)"_s))
                                       .value(0))
                                .isEmpty(),
                           5000);
  xdotool({u"windowactivate"_s, u"--sync"_s, box});
  xdotool({u"key"_s, u"Return"_s});
  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  QVERIFY(tintora.waitForExit());
}

// Esc in the picker's Save As dialog cancels the dialog alone: a second Alt+S saves the whole list.
void TestEndToEnd::escInTheSaveDialogKeepsTheList() {
  ColourWindow target(QColor(12, 200, 99), QRect(1000, 800, 150, 150));
  target.show();
  QVERIFY(QTest::qWaitForWindowExposed(&target));
  Tintora tintora;
  const QString picker = pickerWithOneGrab(tintora);
  QVERIFY2(!picker.isEmpty(), "the main window or the picker did not come");

  const QString saved = tintora.folder() + u"/grabs.txt"_s;
  for (const bool cancel : {true, false}) {
    const QStringList before = windowsOf(tintora);
    xdotool({u"windowactivate"_s, u"--sync"_s, picker});
    xdotool({u"key"_s, u"alt+s"_s});
    QString dialog;
    QTRY_VERIFY_WITH_TIMEOUT(!(dialog = newWindowOf(tintora, before)).isEmpty(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), dialog, 10000);
    if (cancel) {
      xdotool({u"key"_s, u"Escape"_s});
    } else {
      xdotool({u"type"_s, u"--delay"_s, u"20"_s, saved});
      xdotool({u"key"_s, u"Return"_s});
    }
    QTRY_VERIFY_WITH_TIMEOUT(!windowsOf(tintora).contains(dialog), 5000);
    QTest::qWait(300);  // a few polls, at which an Esc taken from the dialog would close
    QVERIFY2(visible(picker, u"^屏幕取色"_s), "the picker closed with its dialog");
  }
  QFile file(saved);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), "(1) X:1075;Y:875;Dec: 6539276;Hex:63C80C;R:12;G:200;B:99\r\n"_ba);
  xdotool({u"key"_s, u"Escape"_s});
  QTRY_VERIFY_WITH_TIMEOUT(!visible(picker, u"^屏幕取色"_s), 5000);
  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, tintora.waitForWindow()});
  QVERIFY(tintora.waitForExit());
}

// Esc with the grab list's drop-down open closes the drop-down alone: the picker stays with its
// list, and the colour handed over later is the one under the pointer then, not the popup's.
void TestEndToEnd::escInTheDropDownKeepsThePicker() {
  ColourWindow target(QColor(12, 200, 99), QRect(1000, 800, 150, 150));
  target.show();
  QVERIFY(QTest::qWaitForWindowExposed(&target));
  Tintora tintora;
  const QString picker = pickerWithOneGrab(tintora);
  QVERIFY2(!picker.isEmpty(), "the main window or the picker did not come");

  // The list's arrow, at its designed place in the picker (135 + 3780 twips across, 1890 down).
  const QPoint arrow = windowGeometry(picker).topLeft() + QPoint(252, 136);
  const QStringList before = windowsOf(tintora);
  xdotool(
      {u"mousemove"_s, QString::number(arrow.x()), QString::number(arrow.y()), u"click"_s, u"1"_s});
  QString dropDown;
  QTRY_VERIFY_WITH_TIMEOUT(!(dropDown = newWindowOf(tintora, before)).isEmpty(), 5000);
  xdotool({u"key"_s, u"Escape"_s});
  QTRY_VERIFY_WITH_TIMEOUT(!windowsOf(tintora).contains(dropDown), 5000);
  QTest::qWait(300);  // a few polls, at which an Esc taken from the drop-down would close
  QVERIFY2(visible(picker, u"^屏幕取色"_s), "the picker closed with its drop-down");

  xdotool({u"mousemove"_s, u"1075"_s, u"875"_s});
  QTest::qWait(250);
  xdotool({u"key"_s, u"Escape"_s});
  QTRY_VERIFY_WITH_TIMEOUT(!visible(picker, u"^屏幕取色"_s), 5000);
  QString back;
  QTRY_VERIFY_WITH_TIMEOUT(!(back = tintora.waitForWindow()).isEmpty(), 10000);
  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, back});
  QVERIFY(tintora.waitForExit());
  QCOMPARE(tintora.settings(), "[common]\nR=12\nG=200\nB=99\nopp=0\nTop=0\n"_ba);
}

// tintora --pick: the picker alone; F2, Return or the keypad's Enter prints the colour under the
// pointer in the asked form and exits 0, Esc exits 1 and prints nothing; no main window, no
// settings written.
void TestEndToEnd::pickFromTheCommandLine_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("printed");
  QTest::newRow("F2, hex") << QStringList{u"--pick"_s} << u"F2"_s << 0 << "#0CC863\n"_ba;
  QTest::newRow("F2, rgb") << QStringList{u"--pick"_s, u"--format"_s, u"rgb"_s} << u"F2"_s << 0
                           << "rgb(12, 200, 99)\n"_ba;
  QTest::newRow("Return") << QStringList{u"--pick"_s} << u"Return"_s << 0 << "#0CC863\n"_ba;
  QTest::newRow("keypad Enter") << QStringList{u"--pick"_s} << u"KP_Enter"_s << 0 << "#0CC863\n"_ba;
  QTest::newRow("Esc") << QStringList{u"--pick"_s} << u"Escape"_s << 1 << QByteArray();
}

void TestEndToEnd::pickFromTheCommandLine() {
  QFETCH(QStringList, args);
  QFETCH(QString, key);
  QFETCH(int, status);
  QFETCH(QByteArray, printed);
  ColourWindow target(QColor(12, 200, 99), QRect(1000, 800, 150, 150));
  target.show();
  QVERIFY(QTest::qWaitForWindowExposed(&target));
  QTemporaryDir folder;
  QVERIFY(installProgram(folder.path()));
  QProcess pick;
  pick.start(folder.filePath(u"tintora"_s), args);
  QVERIFY(pick.waitForStarted());
  QVERIFY2(!waitForPicker().isEmpty(), "the screen picker did not open");
  QVERIFY(waitForWindows(u"^Tintora$"_s, 500).isEmpty());  // no main window
  xdotool({u"mousemove"_s, u"1075"_s, u"875"_s});
  QTest::qWait(300);
  xdotool({u"keydown"_s, key, u"sleep"_s, u"0.05"_s, u"keyup"_s, key});
  QVERIFY(pick.waitForFinished(10000));
  QCOMPARE(pick.exitStatus(), QProcess::NormalExit);
  QCOMPARE(pick.exitCode(), status);
  QCOMPARE(pick.readAllStandardOutput(), printed);
  QVERIFY(!QFile::exists(folder.filePath(u"setting.ini"_s)));
}

int main(int argc, char* argv[]) {
  return runOnPrivateDesktop<TestEndToEnd>(argc, argv, true);
}

#include "tst_e2e.moc"
