// A pick from the screen over a live screen that the desktop streams (TINTORA_SCREEN=cast), with
// a scripted live screen and portal: the picker runs over the stream once it opens, the still is
// taken as without it when it cannot open, a stream that stops closes the picker, and the
// picker's close ends the stream.

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "ColorFieldsFixture.h"
#include "FakeDialogs.h"
#include "FakeLiveScreen.h"
#include "FakePortal.h"
#include "FakeTrayIcon.h"
#include "FakeWindowLayer.h"
#include "ShownWindows.h"
#include "screen/ScreenPick.h"
#include "screen/ScreenPicker.h"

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
  void streamStoppingClosesThePicker();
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
  ColorFieldsFixture colors;
  QWidget main;
  ScreenPick* pick = nullptr;
  int ended = 0;
};

void TestCastPick::init() {
  portal.offerQueries = 0;
  portal.requests.clear();
  live.close();
  live.openings = live.closings = 0;
  ended = 0;
  Services services{tray, layer, messageBox, clipboard, shell, dialogs, nullptr, &portal, &live};
  pick = new ScreenPick(services, *colors.fields, main);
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
}

void TestCastPick::pickerRunsOverTheStream() {
  live.screen.image.setPixel(5, 6, qRgb(18, 52, 86));
  live.screen.pointer = {5, 6};
  pick->start();
  QCOMPARE(live.openings, 1);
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
  QTest::newRow("no screen cast") << LiveFailure::NoCast;
  QTest::newRow("chooser cancelled") << LiveFailure::Cancelled;
  QTest::newRow("no frames") << LiveFailure::NoStream;
}

void TestCastPick::stillWhenTheStreamCannotOpen() {
  QFETCH(LiveFailure, failure);
  pick->start();
  live.answerFailure(failure);
  // The still's way from its start: the portal is asked what it offers.
  QCOMPARE(portal.offerQueries, 1);
  QVERIFY(shownWindows<ScreenPicker>().isEmpty());
  QCOMPARE(ended, 0);
  // A later pick tries the stream again.
  portal.answerFailure(PortalFailure::NoPortal);
  pick->start();
  QCOMPARE(live.openings, 2);
}

void TestCastPick::streamStoppingClosesThePicker() {
  pick->start();
  live.answerOpened();
  QCOMPARE(shownWindows<ScreenPicker>().size(), 1);
  live.answerFailure(LiveFailure::Stopped);
  QTRY_VERIFY(shownWindows<ScreenPicker>().isEmpty());
  QCOMPARE(ended, 1);
  QCOMPARE(portal.offerQueries, 0);
  QVERIFY(main.isVisible());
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
