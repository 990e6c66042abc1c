// A pick from the screen from start to end, over a synthetic screen and a scripted portal: the
// live screen, the portal's still and its colour, each failure told once the main window is back,
// a portal that does not say what it offers, and a main window that closes in the middle of a
// pick.

#include <QApplication>
#include <QLabel>
#include <QQueue>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "ColorFieldsFixture.h"
#include "FakeCapture.h"
#include "FakeDialogs.h"
#include "FakePortal.h"
#include "FakeScreen.h"
#include "FakeSources.h"
#include "FakeTrayIcon.h"
#include "FakeWindowLayer.h"
#include "NamedControls.h"
#include "ShownWindows.h"
#include "screen/PickerText.h"
#include "screen/ScreenPick.h"
#include "screen/ScreenPicker.h"
#include "screen/StillWindow.h"

using namespace Qt::StringLiterals;

namespace {

// The desktop's caret blink, one of the user's own rather than Qt's default.
constexpr int kFlashTime = 1200;

// Records the order of what the user sees: the main window shown again, a message, a question
// with its two buttons (answered as queued, else declined).
class LoggingMessageBox : public MessageBox {
 public:
  explicit LoggingMessageBox(QStringList& log) : m_log(log) {}
  void show(QWidget*, const QString& text) override { m_log << text; }
  bool ask(QWidget*, const QString& text, const QString& accept, const QString& reject) override {
    m_log << text + u" [%1|%2]"_s.arg(accept, reject);
    return !answers.isEmpty() && answers.dequeue();
  }
  QQueue<bool> answers;

 private:
  QStringList& m_log;
};

const QString kOffer = u"\n\n也可以改用桌面自带的取色器取一个颜色。 [用桌面取色器|关闭]"_s;

// The pickers shown inside the still's windows.
QList<ScreenPicker*> pickersOverTheStill() {
  return shownInside<StillWindow, ScreenPicker>();
}

}  // namespace

class TestScreenPick : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();

  void liveScreen();
  void stillFromThePortal();
  void colorOnly();
  void pointerInTheStillIsToldOnce();
  void failures_data();
  void failures();
  void offersUnanswered();
  void desktopPickerOffered_data();
  void desktopPickerOffered();
  void nothingToReadFrom();
  void liveDesktopCaptured();
  void captureFails_data();
  void captureFails();
  void mainWindowClosesMidPick_data();
  void mainWindowClosesMidPick();
  void leavesAndReturns_data();
  void leavesAndReturns();

 private:
  // A pick over the fakes; portal or screen may be left out.
  void makePick(bool withScreen, bool withPortal, bool withCapture = false) {
    sources = FakeSources{.screen = withScreen ? &screen : nullptr,
                          .capture = withCapture ? &capture : nullptr,
                          .portal = withPortal ? &portal : nullptr}
                  .make();
    pick = new ScreenPick(Services{tray, layer, messageBox, clipboard, shell, dialogs, *sources},
                          colors.color, main);
    connect(pick, &ScreenPick::ended, &main, [this] {
      log << u"ended"_s;
      main.show();
    });
  }

  FakeTrayIcon tray;
  FakeWindowLayer layer;
  QStringList log;
  LoggingMessageBox messageBox{log};
  FakeClipboard clipboard;
  FakeShell shell;
  FakeDialogRunner dialogs;
  FakeScreen screen;
  FakePortal portal;
  FakeCapture capture;
  std::unique_ptr<PickSources> sources;  // over the fakes above, for pick
  ColorFieldsFixture colors;
  QWidget main;
  ScreenPick* pick = nullptr;
};

void TestScreenPick::init() {
  QApplication::setCursorFlashTime(kFlashTime);
  log.clear();
  messageBox.answers.clear();
  qunsetenv("XDG_CURRENT_DESKTOP");
  portal.requests.clear();
  portal.offerQueries = 0;
  portal.offer = {true, true, true};
  screen.unreadable = false;
  capture = FakeCapture();
  capture.screen.image =
      QImage(QApplication::primaryScreen()->geometry().size(), QImage::Format_RGB32);
  capture.screen.image.fill(qRgb(18, 52, 86));
  main.show();
}

void TestScreenPick::cleanup() {
  layer.onPickMove = nullptr;
  delete pick;
  pick = nullptr;
  if (portal.busy()) portal.answerFailure(PortalFailure::Cancelled);
  sources.reset();
  QTRY_VERIFY(shownWindows<StillWindow>().isEmpty());
}

void TestScreenPick::liveScreen() {
  makePick(true, true);
  screen.image.setPixel(5, 6, qRgb(18, 52, 86));
  screen.pointer = {5, 6};
  pick->start();
  const QList<ScreenPicker*> pickers = shownWindows<ScreenPicker>();
  QCOMPARE(pickers.size(), 1);
  QVERIFY(!main.isVisible());
  const QTimer* poll = ScreenPickerControls(*pickers[0]).pollTimer;
  QVERIFY(poll->isActive());
  QCOMPARE(poll->interval(), 100);
  QCOMPARE(QApplication::cursorFlashTime(), kFlashTime);  // the caret blinks as anywhere
  // The picker polls by itself and hands each colour to the main window's fields.
  QTRY_COMPARE(colors.hex(), u"123456"_s);
  QVERIFY(portal.requests.isEmpty());

  pickers[0]->close();
  QCOMPARE(log, QStringList{u"ended"_s});
  QVERIFY(main.isVisible());
}

void TestScreenPick::stillFromThePortal() {
  makePick(true, true);
  layer.requests.clear();
  screen.unreadable = true;  // a rootless X server answers no read
  pick->start();
  portal.answerOffers();
  QVERIFY(!main.isVisible());
  QTRY_COMPARE(portal.requests, QStringList{u"screenshot"_s});

  QImage still(QApplication::primaryScreen()->geometry().size(), QImage::Format_RGB32);
  still.fill(qRgb(18, 52, 86));
  portal.answerStill(still);
  const QList<StillWindow*> stillWindows = shownWindows<StillWindow>();
  QCOMPARE(stillWindows.size(), QApplication::screens().size());
  // Inside the still's window, where it can move, rather than a window of its own.
  QVERIFY(shownWindows<ScreenPicker>().isEmpty());
  const QList<ScreenPicker*> pickers = pickersOverTheStill();
  QCOMPARE(pickers.size(), 1);
  QCOMPARE(pickers[0]->window(), stillWindows[0]);
  QVERIFY(!pickers[0]->internalWinId());
  QVERIFY(layer.requests.isEmpty());
  QTRY_COMPARE(colors.hex(), u"123456"_s);  // polled from the still, not the screen
  // Each blink would repaint the still's window of the screen's size.
  QCOMPARE(QApplication::cursorFlashTime(), 0);

  pickers[0]->close();
  QCOMPARE(log, QStringList{u"ended"_s});
  QCOMPARE(QApplication::cursorFlashTime(), kFlashTime);
  QTRY_VERIFY(shownWindows<StillWindow>().isEmpty());

  // A still window closed by the desktop takes the picker in it along and ends the pick, once.
  log.clear();
  pick->start();
  portal.answerOffers();
  QTRY_COMPARE(portal.requests.size(), 2);
  portal.answerStill(still);
  QCOMPARE(pickersOverTheStill().size(), 1);
  QCOMPARE(QApplication::cursorFlashTime(), 0);
  shownWindows<StillWindow>()[0]->close();
  QCOMPARE(log, QStringList{u"ended"_s});
  QVERIFY(main.isVisible());
  QTRY_VERIFY(shownWindows<StillWindow>().isEmpty());
  QCOMPARE(log, QStringList{u"ended"_s});
  QTRY_COMPARE(QApplication::cursorFlashTime(), kFlashTime);
}

// A desktop whose stills have the pointer drawn in: the first picker of the run says so under it,
// later ones do not. The still's windows have titles of their own.
void TestScreenPick::pointerInTheStillIsToldOnce() {
  makePick(false, true);
  portal.showsPointer = true;
  QImage still(QApplication::primaryScreen()->geometry().size(), QImage::Format_RGB32);
  still.fill(qRgb(18, 52, 86));
  for (const bool told : {true, false}) {
    pick->start();
    portal.answerOffers();
    QTRY_VERIFY(portal.busy());
    portal.answerStill(still);
    const QList<StillWindow*> windows = shownWindows<StillWindow>();
    QCOMPARE(windows.value(0)->windowTitle(), u"Tintora 截图"_s);
    const auto* notice = windows.value(0)->findChild<QLabel*>(u"pickerNotice"_s);
    QCOMPARE(notice != nullptr, told);
    if (notice) QCOMPARE(notice->text(), stillPointerNotice());
    pickersOverTheStill().value(0)->close();
    QTRY_VERIFY(shownWindows<StillWindow>().isEmpty());
  }
}

void TestScreenPick::colorOnly() {
  makePick(false, true);
  portal.offer.still = false;
  pick->start();
  portal.answerOffers();
  QVERIFY(!main.isVisible());
  QTRY_COMPARE(portal.requests, QStringList{u"color"_s});
  portal.answerColor(QColor(18, 52, 86));
  QCOMPARE(colors.hex(), u"123456"_s);
  QCOMPARE(log, QStringList{u"ended"_s});
  QVERIFY(shownWindows<ScreenPicker>().isEmpty());
}

void TestScreenPick::failures_data() {
  QTest::addColumn<PortalOffer>("offer");
  QTest::addColumn<std::optional<PortalFailure>>("answer");
  QTest::addColumn<QStringList>("seen");
  const PortalOffer all{true, true, true};
  const auto after = [](const char16_t* message) {
    return QStringList{u"ended"_s, QString::fromUtf16(message)};
  };
  // Refused before the main window hides: there is nothing to show again.
  QTest::newRow("no portal") << PortalOffer{} << std::optional<PortalFailure>()
                             << QStringList{
                                    u"无法读取屏幕颜色：找不到桌面门户（xdg-desktop-portal）！"_s};
  QTest::newRow("no method") << PortalOffer{true, false, false} << std::optional<PortalFailure>()
                             << QStringList{u"无法读取屏幕颜色：桌面门户不提供截屏功能！"_s};
  QTest::newRow("cancelled") << all << std::optional(PortalFailure::Cancelled)
                             << after(u"屏幕取色已取消。");
  QTest::newRow("refused") << all << std::optional(PortalFailure::Refused)
                           << QStringList{u"ended"_s,
                                          u"无法读取屏幕颜色：桌面拒绝了截屏请求！\n"
                                          u"要重新允许，请在桌面的隐私或权限设置中允许截屏。"_s +
                                              kOffer};
  QTest::newRow("refused, no picker")
      << PortalOffer{true, true, false} << std::optional(PortalFailure::Refused)
      << after(
             u"无法读取屏幕颜色：桌面拒绝了截屏请求！\n"
             u"要重新允许，请在桌面的隐私或权限设置中允许截屏。");
  QTest::newRow("not taken") << all << std::optional(PortalFailure::NotTaken)
                             << QStringList{
                                    u"ended"_s,
                                    u"无法读取屏幕颜色：桌面未能保存截图，立即取消了截屏请求。"_s +
                                        kOffer};
  QTest::newRow("colour refused") << PortalOffer{true, false, true}
                                  << std::optional(PortalFailure::Refused)
                                  << after(u"无法读取屏幕颜色：桌面拒绝了截屏请求！");
  QTest::newRow("bad file") << all << std::optional(PortalFailure::BadFile)
                            << after(u"无法读取屏幕颜色：桌面门户返回的截图无法打开！");
  QTest::newRow("bad colour") << PortalOffer{true, false, true}
                              << std::optional(PortalFailure::BadColor)
                              << after(u"无法读取屏幕颜色：桌面门户返回的颜色无效！");
  QTest::newRow("no answer") << all << std::optional(PortalFailure::NoAnswer)
                             << after(u"无法读取屏幕颜色：桌面门户没有应答！");
  QTest::newRow("portal gone") << all << std::optional(PortalFailure::NoPortal)
                               << after(
                                      u"无法读取屏幕颜色：找不到桌面门户（xdg-desktop-portal）！");
}

void TestScreenPick::failures() {
  QFETCH(PortalOffer, offer);
  QFETCH(std::optional<PortalFailure>, answer);
  QFETCH(QStringList, seen);
  makePick(false, true);
  portal.offer = offer;
  const QString before = colors.hex();
  pick->start();
  portal.answerOffers();
  if (answer) {
    QTRY_COMPARE(portal.requests.size(), 1);
    portal.answerFailure(*answer);
  } else {
    QVERIFY(main.isVisible());
    QTest::qWait(100);  // past the wait for the main window to leave the screen
    QVERIFY(portal.requests.isEmpty());
  }
  QCOMPARE(log, seen);
  QVERIFY(main.isVisible());
  QCOMPARE(colors.hex(), before);
  QVERIFY(shownWindows<ScreenPicker>().isEmpty());
}

// The main window stays while the portal is asked what it offers; a portal that does not say is
// told as one that does not answer, over the main window, and the next pick asks again.
void TestScreenPick::offersUnanswered() {
  makePick(false, true);
  pick->start();
  QCOMPARE(portal.offerQueries, 1);
  QVERIFY(main.isVisible());
  pick->start();  // the command again, while the portal is asked
  QCOMPARE(portal.offerQueries, 1);
  portal.answerFailure(PortalFailure::NoAnswer);
  QCOMPARE(log, QStringList{u"无法读取屏幕颜色：桌面门户没有应答！"_s});
  QVERIFY(main.isVisible());
  QVERIFY(portal.requests.isEmpty());

  pick->start();
  QCOMPARE(portal.offerQueries, 2);
  portal.answerOffers();
  QTRY_COMPARE(portal.requests, QStringList{u"screenshot"_s});
}

// A still the desktop would not take, on the desktops that say why: the message tells what to do
// there, and the desktop's own picker, when taken up, puts its colour into the main window.
void TestScreenPick::desktopPickerOffered_data() {
  QTest::addColumn<QByteArray>("desktop");
  QTest::addColumn<PortalFailure>("failure");
  QTest::addColumn<bool>("takenUp");
  QTest::addColumn<QString>("message");
  QTest::newRow("KDE without its pictures folder")
      << "KDE"_ba << PortalFailure::NotTaken << true
      << u"无法读取屏幕颜色：桌面未能保存截图，因为它保存截图的图片文件夹“%1”不存在。\n"
         u"创建这个文件夹后，屏幕取色即可使用。"_s;
  QTest::newRow("GNOME after a Deny, declined")
      << "ubuntu:GNOME"_ba << PortalFailure::Denied << false
      << u"无法读取屏幕颜色：桌面拒绝了截屏请求！\nGNOME 记住了截屏权限对话框中的“拒绝”，"
         u"此后的截屏请求都会被直接拒绝。要重新允许截屏，请在终端中运行：\n"
         u"gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore "
         u"--object-path /org/freedesktop/impl/portal/PermissionStore "
         u"--method org.freedesktop.impl.portal.PermissionStore.SetPermission "
         u"screenshot true screenshot '' \"['yes']\""_s;
  // A question left unanswered can be asked again: no Deny to undo.
  QTest::newRow("GNOME's question unanswered, declined")
      << "ubuntu:GNOME"_ba << PortalFailure::Unanswered << false
      << u"无法读取屏幕颜色：桌面询问是否允许截屏，但没有及时得到回答。\n"
         u"可以再次屏幕取色，请在询问出现后尽快回答。"_s;
}

void TestScreenPick::desktopPickerOffered() {
  QFETCH(QByteArray, desktop);
  QFETCH(PortalFailure, failure);
  QFETCH(bool, takenUp);
  QFETCH(QString, message);
  const QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
  qputenv("XDG_CURRENT_DESKTOP", desktop);
  const auto restore = qScopeGuard([&] {
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
  });
  makePick(false, true);
  messageBox.answers.enqueue(takenUp);
  const QString before = colors.hex();
  pick->start();
  portal.answerOffers();
  QTRY_COMPARE(portal.requests, QStringList{u"screenshot"_s});
  portal.answerFailure(failure);
  QCOMPARE(log, (QStringList{u"ended"_s, message.arg(home.filePath(u"Pictures"_s)) + kOffer}));
  if (!takenUp) {
    QTest::qWait(100);
    QCOMPARE(portal.requests.size(), 1);
    QVERIFY(main.isVisible());
    QCOMPARE(colors.hex(), before);
    return;
  }
  // The main window goes again for the desktop's picker, and comes back with its colour.
  QVERIFY(!main.isVisible());
  QTRY_COMPARE(portal.requests, (QStringList{u"screenshot"_s, u"color"_s}));
  portal.answerColor(QColor(18, 52, 86));
  QCOMPARE(colors.hex(), u"123456"_s);
  QCOMPARE(log.size(), 3);
  QCOMPARE(log.last(), u"ended"_s);
  QVERIFY(main.isVisible());
}

void TestScreenPick::nothingToReadFrom() {
  makePick(false, false);
  pick->start();
  QCOMPARE(log, QStringList{u"当前桌面无法读取屏幕颜色：屏幕取色需要X11显示！"_s});
  QVERIFY(main.isVisible());
  QVERIFY(shownWindows<ScreenPicker>().isEmpty());
}

// Where the desktop's pixels can be captured, the picker runs over transparent windows of the
// screens' size, reading every poll from the desktop as it is then, and the capture ends with the
// picker.
void TestScreenPick::liveDesktopCaptured() {
  makePick(false, true, true);
  pick->start();
  QVERIFY(portal.requests.isEmpty());
  QCOMPARE(portal.offerQueries, 0);
  const QList<StillWindow*> windows = shownWindows<StillWindow>();
  QCOMPARE(windows.size(), QApplication::screens().size());
  QVERIFY(windows[0]->testAttribute(Qt::WA_TranslucentBackground));
  QVERIFY(!windows[0]->isFullScreen());
  QCOMPARE(windows[0]->windowTitle(), liveWindowTitle(0));
  QCOMPARE(pickersOverTheStill().size(), 1);
  QVERIFY(!main.isVisible());
  QTest::mouseMove(windows[0], QPoint(7, 9));
  QTRY_COMPARE(colors.hex(), u"123456"_s);
  capture.screen.image.fill(qRgb(0xa0, 0x3c, 0x0f));
  QTRY_COMPARE(colors.hex(), u"A03C0F"_s);

  pickersOverTheStill()[0]->close();
  QCOMPARE(log, QStringList{u"ended"_s});
  QVERIFY(!capture.isOpen());
  QCOMPARE(capture.closings, 1);
  const int captures = capture.captures;
  QTest::qWait(300);
  QCOMPARE(capture.captures, captures);
  QTRY_VERIFY(shownWindows<StillWindow>().isEmpty());
}

void TestScreenPick::captureFails_data() {
  QTest::addColumn<bool>("openFails");
  QTest::addColumn<int>("failFrom");  // captures answered before they fail
  QTest::addColumn<bool>("pickerShown");
  QTest::newRow("no screencopy") << true << -1 << false;
  QTest::newRow("first reading") << false << 0 << false;
  QTest::newRow("while picking") << false << 3 << true;
}

// A capture that cannot open, or fails at its first reading or later, is logged and gives way to
// the portal's still, once, whose picker says why.
void TestScreenPick::captureFails() {
  QFETCH(bool, openFails);
  QFETCH(int, failFrom);
  QFETCH(bool, pickerShown);
  makePick(false, true, true);
  capture.openFails = openFails;
  capture.failFrom = failFrom;
  QTest::ignoreMessage(QtWarningMsg,
                       "screen capture: scripted; taking the desktop's still instead");
  pick->start();
  if (pickerShown) {
    QCOMPARE(pickersOverTheStill().size(), 1);
    QTest::mouseMove(shownWindows<StillWindow>()[0], QPoint(7, 9));
  }
  QTRY_COMPARE(portal.offerQueries, 1);
  QVERIFY(pickersOverTheStill().isEmpty());
  QVERIFY(!capture.isOpen());
  const int captures = capture.captures;
  portal.answerOffers();
  QTRY_COMPARE(portal.requests, QStringList{u"screenshot"_s});
  QImage still(QApplication::primaryScreen()->geometry().size(), QImage::Format_RGB32);
  still.fill(qRgb(1, 2, 3));
  portal.answerStill(still);
  QCOMPARE(pickersOverTheStill().size(), 1);
  // One pick from Ctrl+E on: the main window does not come back in between.
  QVERIFY(!log.contains(u"ended"_s));
  QVERIFY(!main.isVisible());
  const auto* notice = shownWindows<StillWindow>().value(0)->findChild<QLabel*>(u"pickerNotice"_s);
  QVERIFY(notice);
  // The reason first, before what the still itself shows.
  QCOMPARE(notice->text().section(u'\n', 0, 0), captureFallbackNotice(false));
  QTRY_COMPARE(colors.hex(), u"010203"_s);
  QCOMPARE(capture.captures, captures);
  pickersOverTheStill()[0]->close();
}

void TestScreenPick::mainWindowClosesMidPick_data() {
  QTest::addColumn<QString>("when");
  QTest::newRow("while the offers are asked") << u"asking"_s;
  QTest::newRow("before the request") << u"settling"_s;
  QTest::newRow("still on its way") << u"requested"_s;
  QTest::newRow("colour on its way") << u"colour"_s;
  QTest::newRow("failure on its way") << u"failing"_s;
  QTest::newRow("picker over the still") << u"picking"_s;
}

void TestScreenPick::mainWindowClosesMidPick() {
  QFETCH(QString, when);
  makePick(false, true);
  QImage still(QApplication::primaryScreen()->geometry().size(), QImage::Format_RGB32);
  still.fill(qRgb(18, 52, 86));
  const QString before = colors.hex();
  pick->start();
  if (when != u"asking") portal.answerOffers();
  if (when != u"asking" && when != u"settling") QTRY_COMPARE(portal.requests.size(), 1);
  if (when == u"picking") {
    portal.answerStill(still);
    QCOMPARE(pickersOverTheStill().size(), 1);
  }
  main.close();
  pick->close();

  if (when == u"asking") portal.answerOffers();
  if (when == u"asking" || when == u"settling") {
    QTest::qWait(100);
    QVERIFY(portal.requests.isEmpty());  // the request is never made
  } else if (when == u"requested") {
    portal.answerStill(still);
  } else if (when == u"colour") {
    portal.answerColor(QColor(1, 2, 3));
  } else if (when == u"failing") {
    portal.answerFailure(PortalFailure::Refused);
  }
  // Nothing shows or changes once the main window has closed; a picker that was open closed with
  // it, which ends the pick.
  QTRY_VERIFY(shownWindows<StillWindow>().isEmpty());
  QVERIFY(shownWindows<ScreenPicker>().isEmpty());
  QCOMPARE(log, when == u"picking" ? QStringList{u"ended"_s} : QStringList{});
  if (when != u"picking") QCOMPARE(colors.hex(), before);
  pick->start();  // and a closed pick starts no other
  QVERIFY(shownWindows<ScreenPicker>().isEmpty());
}

// The main window leaves through the window layer before the still or the colour is asked, once
// a pick, and comes back through it after its owner has shown it again (ended), before any
// message: at the end of a pick, after a failure or a cancel, and when it closes mid-pick. Each
// move is logged with the portal's requests so far.
void TestScreenPick::leavesAndReturns_data() {
  QTest::addColumn<bool>("withScreen");
  QTest::addColumn<PortalOffer>("offer");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("seen");
  const PortalOffer all{true, true, true}, colourOnly{true, false, true};
  const QStringList back{u"ended"_s, u"return 1"_s};
  QTest::newRow("live screen") << true << all << QStringList{u"close picker"_s}
                               << QStringList{u"leave 0"_s, u"ended"_s, u"return 0"_s};
  QTest::newRow("still") << false << all << QStringList{u"offers"_s, u"still"_s, u"close picker"_s}
                         << QStringList{u"leave 0"_s} + back;
  QTest::newRow("colour") << false << colourOnly << QStringList{u"offers"_s, u"colour"_s}
                          << QStringList{u"leave 0"_s} + back;
  QTest::newRow("cancelled") << false << all << QStringList{u"offers"_s, u"cancelled"_s}
                             << QStringList{u"leave 0"_s} + back +
                                    QStringList{u"屏幕取色已取消。"_s};
  QTest::newRow("no answer") << false << colourOnly << QStringList{u"offers"_s, u"no answer"_s}
                             << QStringList{u"leave 0"_s} + back +
                                    QStringList{u"无法读取屏幕颜色：桌面门户没有应答！"_s};
  // Back for the question, away again for the desktop's own picker.
  QTest::newRow("refused, desktop picker taken up")
      << false << all << QStringList{u"accept"_s, u"offers"_s, u"refused"_s, u"colour"_s}
      << QStringList{u"leave 0"_s} + back +
             QStringList{
                 u"无法读取屏幕颜色：桌面拒绝了截屏请求！\n"
                 u"要重新允许，请在桌面的隐私或权限设置中允许截屏。"_s +
                     kOffer,
                 u"leave 1"_s, u"ended"_s, u"return 2"_s};
  QTest::newRow("closed, still on its way")
      << false << all << QStringList{u"offers"_s, u"asked"_s, u"close main"_s}
      << QStringList{u"leave 0"_s, u"return 1"_s};
  QTest::newRow("closed, picker over the still")
      << false << all << QStringList{u"offers"_s, u"still"_s, u"close main"_s}
      << QStringList{u"leave 0"_s} + back;
  QTest::newRow("closed while the offers are asked")
      << false << all << QStringList{u"close main"_s} << QStringList{};
  QTest::newRow("nothing offered")
      << false << PortalOffer{true, false, false} << QStringList{u"offers"_s}
      << QStringList{u"无法读取屏幕颜色：桌面门户不提供截屏功能！"_s};
}

void TestScreenPick::leavesAndReturns() {
  QFETCH(bool, withScreen);
  QFETCH(PortalOffer, offer);
  QFETCH(QStringList, steps);
  QFETCH(QStringList, seen);
  makePick(withScreen, true);
  portal.offer = offer;
  layer.onPickMove = [this](const QString& move) {
    log << move + u' ' + QString::number(portal.requests.size());
  };
  QImage still(QApplication::primaryScreen()->geometry().size(), QImage::Format_RGB32);
  still.fill(qRgb(18, 52, 86));
  pick->start();
  for (const QString& step : steps) {
    const qsizetype asked = portal.requests.size();
    const auto request = [&] { QTRY_COMPARE(portal.requests.size(), asked + 1); };
    if (step == u"accept") {
      messageBox.answers.enqueue(true);
    } else if (step == u"offers") {
      portal.answerOffers();
    } else if (step == u"asked") {
      request();
    } else if (step == u"still") {
      request();
      portal.answerStill(still);
    } else if (step == u"colour") {
      request();
      portal.answerColor(QColor(18, 52, 86));
    } else if (step == u"cancelled" || step == u"no answer" || step == u"refused") {
      request();
      portal.answerFailure(step == u"cancelled"   ? PortalFailure::Cancelled
                           : step == u"no answer" ? PortalFailure::NoAnswer
                                                  : PortalFailure::Refused);
    } else if (step == u"close picker") {
      const QList<ScreenPicker*> pickers = shownWindows<ScreenPicker>() + pickersOverTheStill();
      QCOMPARE(pickers.size(), 1);
      pickers[0]->close();
    } else if (step == u"close main") {
      main.close();
      pick->close();
    }
  }
  QCOMPARE(log, seen);
  if (!steps.contains(u"close main"_s)) QVERIFY(main.isVisible());
}

QTEST_MAIN(TestScreenPick)
#include "tst_screenpick.moc"
