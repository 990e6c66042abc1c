// Pick sources walked in turn, as the loader lists them: of two streams one after the other (KWin's
// and the cast on Plasma), the first that opens serves the readings, one that cannot open gives
// way to the next, one that failed for good is not asked again, the last one's failure is told
// once with every reason, and one that stops after it opened leaves for the stills.

#include <QSignalSpy>
#include <QTest>

#include "FakeLiveScreen.h"
#include "FakePortal.h"
#include "FakeSources.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LiveFailure)

namespace {

struct Walk {
  explicit Walk(FakePortal* portal = nullptr)
      : sources(FakeSources{.streams = {&first, &second}, .portal = portal}.make()) {}
  FakeLiveScreen first;
  FakeLiveScreen second;
  std::unique_ptr<PickSources> sources;
};

}  // namespace

class TestPickSources : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    qRegisterMetaType<LiveFailure>();
    qRegisterMetaType<PickFailure>();
  }
  void givesWayWhileOpening_data();
  void givesWayWhileOpening();
  void bothFail();
  void stopAfterOpening();
};

void TestPickSources::givesWayWhileOpening_data() {
  QTest::addColumn<LiveFailure>("failure");
  QTest::addColumn<bool>("askedAgain");  // the first, at the next opening
  QTest::newRow("refused") << LiveFailure::Refused << false;
  QTest::newRow("no such source") << LiveFailure::NoCast << false;
  QTest::newRow("no answer") << LiveFailure::NoAnswer << true;
}

void TestPickSources::givesWayWhileOpening() {
  QFETCH(LiveFailure, failure);
  QFETCH(bool, askedAgain);
  Walk w;
  QSignalSpy opened(w.sources.get(), &PickSources::opened);
  QSignalSpy gaveWay(w.sources.get(), &PickSources::gaveWay);
  w.second.screen.pointer = {7, 8};
  w.sources->start(nullptr);
  QCOMPARE(w.first.openings, 1);
  QCOMPARE(w.second.openings, 0);
  w.first.answerFailure(failure);
  QCOMPARE(w.second.openings, 1);
  QVERIFY(w.sources->isRunning());
  w.second.answerOpened();
  QCOMPARE(opened.count(), 1);
  QCOMPARE(gaveWay.count(), 0);  // the streams are one way, and it opened
  QCOMPARE(w.sources->current()->screen()->cursorPos(), QPoint(7, 8));
  w.sources->closeSource();
  QCOMPARE(w.second.closings, 1);
  QVERIFY(!w.second.isOpen());

  w.sources->start(nullptr);
  QCOMPARE(w.first.openings, askedAgain ? 2 : 1);
  QCOMPARE(w.second.openings, askedAgain ? 1 : 2);
}

// The last one's failure is told, once, with every reason; where it is for good, the rest of the
// run asks neither stream, and with nothing else to try the walk ends at once.
void TestPickSources::bothFail() {
  Walk w;
  QSignalSpy gaveWay(w.sources.get(), &PickSources::gaveWay);
  QSignalSpy exhausted(w.sources.get(), &PickSources::exhausted);
  w.sources->start(nullptr);
  w.first.answerFailure(LiveFailure::Refused);
  QCOMPARE(exhausted.count(), 0);
  w.second.answerFailure(LiveFailure::Cancelled);
  QCOMPARE(gaveWay.count(), 1);
  const auto told = gaveWay[0][0].value<PickFailure>();
  QCOMPARE(told.kind, PickFailure::Kind::Live);
  QCOMPARE(told.live, LiveFailure::Cancelled);
  QCOMPARE(told.detail, u"scripted; scripted"_s);
  QCOMPARE(exhausted.count(), 1);

  w.sources->start(nullptr);
  QCOMPARE(exhausted.count(), 2);
  QCOMPARE(gaveWay.count(), 1);
  QCOMPARE(w.first.openings + w.second.openings, 2);
}

// A stream that stops after it opened leaves for the stills: the portal is asked what it offers,
// and the other stream is not tried.
void TestPickSources::stopAfterOpening() {
  FakePortal portal;
  Walk w(&portal);
  QSignalSpy gaveWay(w.sources.get(), &PickSources::gaveWay);
  w.sources->start(nullptr);
  w.first.answerOpened();
  QCOMPARE(portal.offerQueries, 0);
  w.first.answerFailure(LiveFailure::Stopped);
  QCOMPARE(gaveWay.count(), 1);
  QCOMPARE(gaveWay[0][0].value<PickFailure>().live, LiveFailure::Stopped);
  QCOMPARE(w.second.openings, 0);
  QCOMPARE(portal.offerQueries, 1);
}

QTEST_GUILESS_MAIN(TestPickSources)
#include "tst_picksources.moc"
