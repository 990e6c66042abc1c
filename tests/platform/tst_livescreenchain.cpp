// Live screens tried in turn: the first that opens serves the readings, one that cannot open
// gives way to the next, one that failed for good is not asked again, and one that stops after it
// opened ends it all.

#include <QSignalSpy>
#include <QTest>

#include "FakeLiveScreen.h"
#include "platform/LiveScreenChain.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LiveFailure)

namespace {

struct Chain {
  Chain() {
    std::vector<std::unique_ptr<LiveScreen>> screens;
    screens.push_back(std::unique_ptr<LiveScreen>(first));
    screens.push_back(std::unique_ptr<LiveScreen>(second));
    chain = std::make_unique<LiveScreenChain>(std::move(screens));
  }
  FakeLiveScreen* first = new FakeLiveScreen;
  FakeLiveScreen* second = new FakeLiveScreen;
  std::unique_ptr<LiveScreenChain> chain;
};

}  // namespace

class TestLiveScreenChain : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() { qRegisterMetaType<LiveFailure>(); }
  void givesWayWhileOpening_data();
  void givesWayWhileOpening();
  void bothFail();
  void stopAfterOpening();
};

void TestLiveScreenChain::givesWayWhileOpening_data() {
  QTest::addColumn<LiveFailure>("failure");
  QTest::addColumn<bool>("askedAgain");  // the first, at the next opening
  QTest::newRow("refused") << LiveFailure::Refused << false;
  QTest::newRow("no such source") << LiveFailure::NoCast << false;
  QTest::newRow("no answer") << LiveFailure::NoAnswer << true;
}

void TestLiveScreenChain::givesWayWhileOpening() {
  QFETCH(LiveFailure, failure);
  QFETCH(bool, askedAgain);
  Chain c;
  QSignalSpy opened(c.chain.get(), &LiveScreen::opened);
  QSignalSpy failed(c.chain.get(), &LiveScreen::failed);
  c.second->screen.pointer = {7, 8};
  c.chain->open(nullptr);
  QCOMPARE(c.first->openings, 1);
  QCOMPARE(c.second->openings, 0);
  c.first->answerFailure(failure);
  QCOMPARE(c.second->openings, 1);
  QVERIFY(c.chain->isOpening());
  c.second->answerOpened();
  QCOMPARE(opened.count(), 1);
  QCOMPARE(failed.count(), 0);
  QCOMPARE(c.chain->cursorPos(), QPoint(7, 8));
  c.chain->close();
  QCOMPARE(c.second->closings, 1);
  QVERIFY(!c.chain->isOpen());

  c.chain->open(nullptr);
  QCOMPARE(c.first->openings, askedAgain ? 2 : 1);
  QCOMPARE(c.second->openings, askedAgain ? 1 : 2);
}

// The last one's failure is told, once, with every reason; with none left, the next opening
// fails after open() returns.
void TestLiveScreenChain::bothFail() {
  Chain c;
  QSignalSpy failed(c.chain.get(), &LiveScreen::failed);
  c.chain->open(nullptr);
  c.first->answerFailure(LiveFailure::Refused);
  c.second->answerFailure(LiveFailure::Cancelled);
  QCOMPARE(failed.count(), 1);
  QCOMPARE(failed[0][0].value<LiveFailure>(), LiveFailure::Cancelled);
  QCOMPARE(failed[0][1].toString(), u"scripted; scripted"_s);

  c.chain->open(nullptr);
  c.second->answerFailure(LiveFailure::NoCast);
  QCOMPARE(failed.count(), 2);
  c.chain->open(nullptr);
  QCOMPARE(failed.count(), 2);  // not before open() returns
  QTRY_COMPARE(failed.count(), 3);
  QCOMPARE(failed[2][0].value<LiveFailure>(), LiveFailure::NoCast);
  QCOMPARE(c.first->openings + c.second->openings, 3);
}

void TestLiveScreenChain::stopAfterOpening() {
  Chain c;
  QSignalSpy failed(c.chain.get(), &LiveScreen::failed);
  c.chain->open(nullptr);
  c.first->answerOpened();
  c.first->answerFailure(LiveFailure::Stopped);
  QCOMPARE(failed.count(), 1);
  QCOMPARE(failed[0][0].value<LiveFailure>(), LiveFailure::Stopped);
  QCOMPARE(c.second->openings, 0);
}

QTEST_GUILESS_MAIN(TestLiveScreenChain)
#include "tst_livescreenchain.moc"
