// A pick from the screen over a live screen that the desktop streams (the cast that the loader
// offers on Wayland), with a scripted live screen and portal: the picker runs over the stream once
// it opens, the still is taken instead when it cannot open or stops, and the picker over the
// still says why, once in a run; the picker's close ends the stream.

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "ColorFieldsFixture.h"
#include "FakeDialogs.h"
#include "FakeGlobalKeys.h"
#include "FakeLiveScreen.h"
#include "FakePortal.h"
#include "FakeSources.h"
#include "FakeTrayIcon.h"
#include "FakeWindowLayer.h"
#include "ShownWindows.h"
#include "screen/PickerText.h"
#include "screen/ScreenPick.h"
#include "screen/ScreenPicker.h"
#include "screen/StillWindow.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LiveFailure)

class TestCastPick : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();
  void pickerRunsOverTheStream();
  void stillWhenTheStreamCannotOpen_data();
  void stillWhenTheStreamCannotOpen();
  void streamStoppingGivesWayToTheStill_data();
  void streamStoppingGivesWayToTheStill();
  void stillOnly();
  void globalKeysReachThePicker();
  void mainWindowClosedWhileOpening();

 private:
  FakeTrayIcon tray;
  FakeWindowLayer layer;
  FakeMessageBox messageBox;
  FakeClipboard clipboard;
  FakeShell shell;
  FakeDialogRunner dialogs;
  FakePortal portal;
  FakeLiveScreen live;
  std::unique_ptr<PickSources> sources;  // over live and portal, a run's own for each case
  FakeGlobalKeys globalKeys;
  ColorFieldsFixture colors;
  QWidget main;
  ScreenPick* pick = nullptr;
  int ended = 0;
};

namespace {

// The portal's still of the whole screen, and the notice under the picker over it (empty when
// there is none), after the pick's offers were asked for.
QString noticeOverTheStill(FakePortal& portal) {
  portal.answerOffers();
  if (!QTest::qWaitFor([&] { return portal.busy(); })) return u"no still asked for"_s;
  QImage still(QApplication::primaryScreen()->geometry().size(), QImage::Format_RGB32);
  still.fill(qRgb(18, 52, 86));
  portal.answerStill(still);
  const QList<StillWindow*> windows = shownWindows<StillWindow>();
  if (windows.isEmpty()) return u"no still shown"_s;
  const auto* notice = windows[0]->findChild<QLabel*>(u"pickerNotice"_s);
  return notice ? notice->text() : QString();
}

// The key events that reach a widget, as the screens hear them from the application.
class KeysHeard : public QObject {
 public:
  explicit KeysHeard(QObject& receiver) : m_receiver(receiver) { qApp->installEventFilter(this); }
  QStringList heard;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_receiver &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
      heard << (event->type() == QEvent::KeyPress ? u"press "_s : u"release "_s) +
                   QKeySequence(static_cast<QKeyEvent*>(event)->key()).toString();
    return false;
  }

 private:
  QObject& m_receiver;
};

void closeThePicker() {
  for (ScreenPicker* picker : shownInside<StillWindow, ScreenPicker>()) picker->close();
  QTRY_VERIFY(shownWindows<StillWindow>().isEmpty());
}

}  // namespace

void TestCastPick::init() {
  portal.offerQueries = 0;
  portal.requests.clear();
  live.close();
  live.openings = live.closings = 0;
  ended = 0;
  globalKeys.bound.clear();
  sources = FakeSources{.streams = {&live}, .portal = &portal}.make();
  Services services{tray, layer, messageBox, clipboard, shell, dialogs, *sources, &globalKeys};
  pick = new ScreenPick(services, colors.color, main);
  connect(pick, &ScreenPick::ended, &main, [this] {
    ++ended;
    main.show();
  });
  main.show();
}

void TestCastPick::cleanup() {
  delete pick;
  pick = nullptr;
  if (portal.busy()) portal.answerFailure(PortalFailure::Cancelled);
  sources.reset();
}

void TestCastPick::pickerRunsOverTheStream() {
  live.screen.image.setPixel(5, 6, qRgb(18, 52, 86));
  live.screen.pointer = {5, 6};
  pick->start();
  QCOMPARE(live.openings, 1);
  QVERIFY(pick->isRunning());
  // Nothing is shown or hidden while the desktop's chooser may be up.
  QVERIFY(shownWindows<ScreenPicker>().isEmpty());
  QVERIFY(main.isVisible());
  pick->start();
  QCOMPARE(live.openings, 1);

  live.answerOpened();
  const QList<ScreenPicker*> pickers = shownWindows<ScreenPicker>();
  QCOMPARE(pickers.size(), 1);
  QVERIFY(!main.isVisible());
  QTRY_COMPARE(colors.hex(), u"123456"_s);
  QCOMPARE(portal.offerQueries, 0);

  pickers[0]->close();
  QCOMPARE(live.closings, 1);
  QCOMPARE(ended, 1);
  QVERIFY(main.isVisible());
}

void TestCastPick::stillWhenTheStreamCannotOpen_data() {
  QTest::addColumn<LiveFailure>("failure");
  // Whether the next pick asks for the stream again: not where it would meet the same answer.
  QTest::addColumn<bool>("triedAgain");
  QTest::newRow("no screen cast") << LiveFailure::NoCast << false;
  QTest::newRow("chooser cancelled") << LiveFailure::Cancelled << false;
  QTest::newRow("refused") << LiveFailure::Refused << false;
  QTest::newRow("no frames") << LiveFailure::NoStream << true;
}

void TestCastPick::stillWhenTheStreamCannotOpen() {
  QFETCH(LiveFailure, failure);
  QFETCH(bool, triedAgain);
  pick->start();
  live.answerFailure(failure);
  // The still's way from its start: the portal is asked what it offers.
  QCOMPARE(portal.offerQueries, 1);
  QVERIFY(shownWindows<ScreenPicker>().isEmpty());
  QCOMPARE(ended, 0);
  QCOMPARE(noticeOverTheStill(portal), liveFallbackNotice(failure));
  closeThePicker();
  QCOMPARE(ended, 1);

  pick->start();
  QCOMPARE(live.openings, triedAgain ? 2 : 1);
  if (triedAgain) live.answerFailure(failure);
  // Said once in a run.
  QCOMPARE(noticeOverTheStill(portal), QString());
  closeThePicker();
}

// A live screen that stops, or whose capture fails, while the picker runs: the still takes over,
// and the notice names what failed (KWin's capture is no screen recording).
void TestCastPick::streamStoppingGivesWayToTheStill_data() {
  QTest::addColumn<LiveFailure>("failure");
  QTest::addColumn<QString>("unsaid");
  QTest::newRow("the stream stops") << LiveFailure::Stopped << QString();
  QTest::newRow("the desktop's capture fails") << LiveFailure::CaptureFailed << u"屏幕录制"_s;
}

void TestCastPick::streamStoppingGivesWayToTheStill() {
  QFETCH(LiveFailure, failure);
  QFETCH(QString, unsaid);
  pick->start();
  live.answerOpened();
  QCOMPARE(shownWindows<ScreenPicker>().size(), 1);
  live.answerFailure(failure);
  QTRY_VERIFY(shownWindows<ScreenPicker>().isEmpty());
  // Still away: the pick goes on over the still.
  QCOMPARE(ended, 0);
  QVERIFY(!main.isVisible());
  QCOMPARE(portal.offerQueries, 1);
  const QString notice = noticeOverTheStill(portal);
  QCOMPARE(notice, liveFallbackNotice(failure));
  QVERIFY(!notice.isEmpty());
  if (!unsaid.isEmpty()) QVERIFY2(!notice.contains(unsaid), qPrintable(notice));
  QCOMPARE((shownInside<StillWindow, ScreenPicker>().size()), 1);
  closeThePicker();
  QCOMPARE(ended, 1);
  QVERIFY(main.isVisible());
}

// The user's choice of the still: the stream is never asked for.
void TestCastPick::stillOnly() {
  pick->setStillOnly(true);
  pick->start();
  QCOMPARE(live.openings, 0);
  QCOMPARE(portal.offerQueries, 1);
  QCOMPARE(noticeOverTheStill(portal), QString());
  closeThePicker();
}

// While the live picker runs, its keys are bound on the desktop, and what the desktop hands over
// reaches the picker as its own windows' keys would; they are given back with its end.
void TestCastPick::globalKeysReachThePicker() {
  pick->start();
  QVERIFY(globalKeys.bound.isEmpty());  // not before the stream opened
  live.answerOpened();
  QCOMPARE(globalKeys.bound, (QList<Qt::Key>{Qt::Key_F2, Qt::Key_Escape}));
  ScreenPicker* picker = shownWindows<ScreenPicker>().value(0);
  QVERIFY(picker);
  KeysHeard keys(*picker);
  globalKeys.tap(Qt::Key_F2);
  QCOMPARE(keys.heard, (QStringList{u"press F2"_s, u"release F2"_s}));
  picker->close();
  QVERIFY(globalKeys.bound.isEmpty());

  // A stream that stops gives them back too: the still's windows have the focus.
  pick->start();
  live.answerOpened();
  QVERIFY(!globalKeys.bound.isEmpty());
  live.answerFailure(LiveFailure::Stopped);
  QVERIFY(globalKeys.bound.isEmpty());
  portal.answerFailure(PortalFailure::NoPortal);
}

void TestCastPick::mainWindowClosedWhileOpening() {
  pick->start();
  pick->close();
  live.answerOpened();
  QVERIFY(shownWindows<ScreenPicker>().isEmpty());
  QCOMPARE(live.closings, 1);
}

QTEST_MAIN(TestCastPick)
#include "tst_castpick.moc"
