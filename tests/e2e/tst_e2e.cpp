// Drives the real program on a private X server with a window manager and a tray: typing into a
// field repaints the swatch, the window's shortcuts beat the field's editing keys, the
// always-on-top option reaches the window manager, the window minimises into the tray and comes
// back, the screen picker hands the colour under the pointer over, a SIGTERM closes the program
// through its close sequence, and the state survives the close in setting.ini.

#include <QApplication>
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

#include "Driver.h"
#include "XSession.h"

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

QString WaitForPicker() {
  return Run(u"xdotool"_s,
             {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--name"_s, u"^屏幕取色"_s}, 20000)
      .split(u'\n', Qt::SkipEmptyParts)
      .value(0);
}

class TestEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void typedComponentRepaintsAndPersists();
  void screenPickerHandsOverTheColour();
  void terminationSavesTheSettings();
  void restartRestoresColourAndTopmost();
  void minimiseIntoTrayAndBack();
};

void TestEndToEnd::typedComponentRepaintsAndPersists() {
  Tintora tintora;
  const QString id = tintora.WaitForWindow();
  QVERIFY2(!id.isEmpty(), "the window titled Tintora did not appear");
  const MainWindow w(id);
  QCOMPARE(PixelAt(w.swatch()), QColor(0, 0, 0));

  Xdotool({u"mousemove"_s, u"--sync"_s, QString::number(w.redField().x()),
           QString::number(w.redField().y()), u"click"_s, u"1"_s});
  w.TypeRed(u"200"_s);
  QTRY_COMPARE_WITH_TIMEOUT(PixelAt(w.swatch()), QColor(200, 0, 0), 5000);

  // Ctrl+A is the clear command, not select-all: the swatch turns white, the red field reads 0,
  // and a 7 typed after it makes 07, that is red 7.
  Xdotool({u"key"_s, u"--delay"_s, u"40"_s, u"End"_s, u"ctrl+a"_s});
  QTRY_COMPARE_WITH_TIMEOUT(PixelAt(w.swatch()), QColor(255, 255, 255), 5000);
  Xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"7"_s});
  QTRY_COMPARE_WITH_TIMEOUT(PixelAt(w.swatch()), QColor(7, 0, 0), 5000);

  Run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  QVERIFY(tintora.WaitForExit());
  QCOMPARE(tintora.settings(), "[common]\nR=7\nG=\nB=\nopp=0\nTop=0\n"_ba);
}

void TestEndToEnd::screenPickerHandsOverTheColour() {
  ColourWindow target(QColor(12, 200, 99), QRect(1000, 800, 150, 150));
  target.show();
  QVERIFY(QTest::qWaitForWindowExposed(&target));

  Tintora tintora;
  const QString id = tintora.WaitForWindow();
  QVERIFY(!id.isEmpty());
  const MainWindow w(id);

  // Ctrl+E in a text field opens the picker rather than moving to the end of the line.
  w.ClickRedField();
  Xdotool({u"key"_s, u"--delay"_s, u"40"_s, u"ctrl+e"_s});
  const QString picker = WaitForPicker();
  QVERIFY2(!picker.isEmpty(), "the screen picker did not open");
  QTRY_VERIFY_WITH_TIMEOUT(!Visible(id), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(MainWindow(picker).above(), 5000);

  // F2 is polled whichever window has the focus; Esc closes the picker.
  Xdotool({u"mousemove"_s, u"1075"_s, u"875"_s});
  Xdotool({u"keydown"_s, u"F2"_s});
  QTest::qWait(350);
  Xdotool({u"keyup"_s, u"F2"_s});
  Xdotool({u"keydown"_s, u"Escape"_s});
  QString back;
  QTRY_VERIFY_WITH_TIMEOUT(!(back = tintora.WaitForWindow()).isEmpty(), 10000);
  Xdotool({u"keyup"_s, u"Escape"_s});
  QTRY_VERIFY_WITH_TIMEOUT(!Visible(picker, u"^屏幕取色"_s), 5000);

  const MainWindow shown(back);
  QTRY_COMPARE_WITH_TIMEOUT(PixelAt(shown.swatch()), QColor(12, 200, 99), 5000);
  Run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, back});
  QVERIFY(tintora.WaitForExit());
  QCOMPARE(tintora.settings(), "[common]\nR=12\nG=200\nB=99\nopp=0\nTop=0\n"_ba);
}

void TestEndToEnd::terminationSavesTheSettings() {
  Tintora tintora;
  const QString id = tintora.WaitForWindow();
  QVERIFY(!id.isEmpty());
  const MainWindow w(id);
  w.ClickRedField();
  w.TypeRed(u"42"_s);
  QTRY_COMPARE_WITH_TIMEOUT(PixelAt(w.swatch()), QColor(42, 0, 0), 5000);
  tintora.Terminate();
  QVERIFY(tintora.WaitForExit());
  QCOMPARE(tintora.settings(), "[common]\nR=42\nG=无相关项\nB=无相关项\nopp=0\nTop=0\n"_ba);
}

void TestEndToEnd::restartRestoresColourAndTopmost() {
  Tintora tintora("[common]\nR=10\nG=20\nB=30\nopp=1\nTop=1\n"_ba);
  const QString id = tintora.WaitForWindow();
  QVERIFY(!id.isEmpty());
  const MainWindow w(id);
  QTRY_COMPARE_WITH_TIMEOUT(PixelAt(w.swatch()), QColor(10, 20, 30), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(w.above(), 5000);

  Xdotool({u"windowactivate"_s, u"--sync"_s, id});
  Xdotool({u"key"_s, u"ctrl+t"_s});
  QTRY_VERIFY_WITH_TIMEOUT(!w.above(), 5000);

  Run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  QVERIFY(tintora.WaitForExit());
  QCOMPARE(tintora.settings(), "[common]\nR=10\nG=20\nB=30\nopp=1\nTop=0\n"_ba);
}

void TestEndToEnd::minimiseIntoTrayAndBack() {
  Tintora tintora("[common]\nTop=1\n"_ba);
  const QString id = tintora.WaitForWindow();
  QVERIFY(!id.isEmpty());
  const QSize size = Geometry(id).size();
  QTRY_VERIFY_WITH_TIMEOUT(MainWindow(id).above(), 5000);

  // The icon sits in the tray as the one other window of the program.
  QString icon;
  QTRY_VERIFY_WITH_TIMEOUT(
      !(icon = Run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"tintora"_s})
                   .split(u'\n', Qt::SkipEmptyParts)
                   .filter(QRegularExpression(u"^(?!"_s + id + u"$)"_s))
                   .value(0))
           .isEmpty(),
      10000);

  Xdotool({u"windowminimize"_s, u"--sync"_s, id});
  QTRY_VERIFY_WITH_TIMEOUT(!Visible(id), 5000);

  Xdotool({u"mousemove"_s, u"--window"_s, icon, u"4"_s, u"4"_s, u"click"_s, u"1"_s});
  QString back;
  QTRY_VERIFY_WITH_TIMEOUT(!(back = tintora.WaitForWindow()).isEmpty(), 10000);
  QCOMPARE(Geometry(back).size(), size);
  // The always-on-top layer outlives the trip through the tray.
  QTRY_VERIFY_WITH_TIMEOUT(MainWindow(back).above(), 5000);

  // The tray menu's last item, "退出", ends the program through the close sequence.
  Xdotool({u"mousemove"_s, u"--window"_s, icon, u"4"_s, u"4"_s, u"click"_s, u"3"_s});
  QTest::qWait(500);
  Xdotool({u"key"_s, u"--delay"_s, u"100"_s, u"Up"_s, u"Return"_s});
  QVERIFY(tintora.WaitForExit());
  QVERIFY(tintora.settings().contains("\nTop=1"));
}

int main(int argc, char* argv[]) {
  XSession x;
  if (!x.StartServerForThisProcess()) {
    qCritical("Xvfb did not start");
    return 1;
  }
  QApplication app(argc, argv);
  if (!x.StartWindowManager() || !x.StartTray()) {
    qCritical("the window manager or the tray did not start");
    return 1;
  }
  TestEndToEnd test;
  const int failures = QTest::qExec(&test, argc, argv);
  x.Stop();
  return failures;
}

#include "tst_e2e.moc"
