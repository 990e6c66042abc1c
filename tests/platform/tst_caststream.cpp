// The screen cast's PipeWire side against a real PipeWire daemon: known frames from producers of
// the test's own, read through CastScreen as the picker reads them, bypassing the portal.

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "CastProducer.h"
#include "PipeWireDaemon.h"
#include "PipeWireLinker.h"
#include "platform/cast/CastScreen.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LiveFailure)
Q_DECLARE_METATYPE(CastProducer::Lie)

namespace {

// Time for a stream to be linked and for a frame to cross, on a machine busy with other tests.
constexpr int kLinkTimeoutMs = 10000;
constexpr std::chrono::milliseconds kFirstFrameTimeout{kLinkTimeoutMs};

// The coded pixel of a producer's frame at a point of the desktop, or black off the frame.
QRgb expectedAt(QPoint desktop, QRect place, int tag) {
  if (!place.contains(desktop)) return qRgb(0, 0, 0);
  const QPoint inFrame = desktop - place.topLeft();
  return qRgb(inFrame.x(), inFrame.y(), tag);
}

// This process's memory locked in RAM (VmLck), or -1 if unknown.
int lockedKiB() {
  QFile status(u"/proc/self/status"_s);
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmLck:")) return line.mid(6).trimmed().split(' ').value(0).toInt();
  return -1;
}

}  // namespace

class TestCastStream : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase() {
    m_linker.stop();
    m_daemon.stop();
  }
  void readsTwoStreamsOnOneDesktop();
  void noFrameFails_data();
  void noFrameFails();
  void producerGoneStopsTheScreen();
  void unreadableFramesStopTheScreen_data();
  void unreadableFramesStopTheScreen();
  void shortMemfdIsNotRead();
  void pointerBeyondTheFrameRefused_data();
  void pointerBeyondTheFrameRefused();

 private:
  // A producer whose node is known.
  std::unique_ptr<CastProducer> producer(QSize size, qint64 fileBytes = -1);
  // Opens screen on the producers' nodes, each at its place, and sends one frame of each.
  bool openOn(CastScreen& screen, const std::vector<std::pair<CastProducer*, QRect>>& streams);

  QTemporaryDir m_folder;
  PipeWireDaemon m_daemon;
  PipeWireLinker m_linker;
};

void TestCastStream::initTestCase() {
  if (!PipeWireDaemon::installed()) QSKIP("pipewire is not installed");
  QVERIFY(m_folder.isValid());
  QVERIFY(m_daemon.start(m_folder.path()));
  QVERIFY(m_linker.start());
  qRegisterMetaType<LiveFailure>();
}

std::unique_ptr<CastProducer> TestCastStream::producer(QSize size, qint64 fileBytes) {
  auto made = std::make_unique<CastProducer>(size, fileBytes);
  if (!made->start()) return nullptr;
  if (!QTest::qWaitFor([&] { return made->node() != SPA_ID_INVALID; }, kLinkTimeoutMs))
    return nullptr;
  return made;
}

bool TestCastStream::openOn(CastScreen& screen,
                            const std::vector<std::pair<CastProducer*, QRect>>& streams) {
  std::vector<CastSource> sources;
  for (const auto& [source, place] : streams) sources.push_back({source->node(), place});
  screen.setFirstFrameTimeout(kFirstFrameTimeout);
  QSignalSpy opened(&screen, &LiveScreen::opened);
  QSignalSpy failed(&screen, &LiveScreen::failed);
  screen.openStreams(-1, sources);
  // As a desktop does, each producer sends until the screen has its frame: one sent while the
  // link is still being set up may never arrive.
  const bool answered = QTest::qWaitFor(
      [&] {
        if (!opened.isEmpty() || !failed.isEmpty()) return true;
        for (std::size_t i = 0; i < streams.size(); ++i)
          streams[i].first->send(static_cast<unsigned char>(i + 1));
        return false;
      },
      kLinkTimeoutMs);
  if (!answered) qWarning("the screen neither opened nor failed");
  if (!failed.isEmpty())
    qWarning("the screen failed: %s", qPrintable(failed[0].value(1).toString()));
  return !opened.isEmpty();
}

void TestCastStream::readsTwoStreamsOnOneDesktop() {
  const QRect left(0, 0, 40, 30);
  const QRect right(40, 10, 20, 20);
  std::unique_ptr<CastProducer> first = producer(left.size());
  std::unique_ptr<CastProducer> second = producer(right.size());
  QVERIFY(first && second);
  CastScreen screen(QDBusConnection(u"none"_s), m_folder.filePath(u"token"_s));
  QVERIFY(openOn(screen, {{first.get(), left}, {second.get(), right}}));
  QVERIFY(screen.isOpen());
  QCOMPARE(screen.size(), QSize(60, 30));

  // A square across both frames, over the second's top edge: black where neither lies.
  const QRect area(36, 6, 8, 8);
  const QImage square = screen.grab(area);
  QCOMPARE(square.size(), area.size());
  // The same square again, no frame between: the one already read, not read anew.
  QCOMPARE(screen.grab(area).cacheKey(), square.cacheKey());
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QPoint at = area.topLeft() + QPoint(x, y);
      const QRgb expected = left.contains(at) ? expectedAt(at, left, 1) : expectedAt(at, right, 2);
      QVERIFY2(square.pixel(x, y) == expected, qPrintable(u"at %1,%2"_s.arg(at.x()).arg(at.y())));
    }
  QCOMPARE(screen.pixel(QPoint(45, 12)), QColor(5, 2, 2));
  QVERIFY(!screen.pixel(QPoint(60, 0)).isValid());
  // Locked pages are resident pages: a reader of small squares locks none of the frames.
  QCOMPARE(lockedKiB(), 0);

  // A newer frame replaces the one kept, also for a square read before.
  QCOMPARE(screen.pixel(QPoint(7, 9)), QColor(7, 9, 1));
  QVERIFY(first->send(3));
  QTRY_COMPARE(screen.pixel(QPoint(7, 9)), QColor(7, 9, 3));

  // The pointer: the cursor's position, whatever its image's hotspot, on the stream where it is;
  // a move alone (no image, hotspot 0,0, no pixels) keeps the frame.
  QVERIFY(!screen.knowsPointer());
  QVERIFY(second->send(4, CastProducer::Cursor{{5, 6}, QPoint(2, 3)}));
  QTRY_COMPARE(screen.cursorPos(), QPoint(40 + 5, 10 + 6));
  QVERIFY(screen.knowsPointer());
  QVERIFY(second->send(std::nullopt, CastProducer::Cursor{{10, 11}, std::nullopt}));
  QTRY_COMPARE(screen.cursorPos(), QPoint(40 + 10, 10 + 11));
  QCOMPARE(screen.pixel(QPoint(45, 12)), QColor(5, 2, 4));
  QVERIFY(first->send(5, CastProducer::Cursor{{1, 1}, QPoint(2, 2)}));
  QTRY_COMPARE(screen.cursorPos(), QPoint(1, 1));

  // Closing ends the streams at once: the producers are left unlinked.
  screen.close();
  QVERIFY(!screen.isOpen());
  QVERIFY(screen.grab(area).isNull());
  QTRY_VERIFY(!first->streaming() && !second->streaming());
}

void TestCastStream::noFrameFails_data() {
  QTest::addColumn<bool>("realNode");
  QTest::newRow("a producer that sends nothing") << true;
  QTest::newRow("a node that is not there") << false;
}

void TestCastStream::noFrameFails() {
  QFETCH(bool, realNode);
  std::unique_ptr<CastProducer> silent = producer(QSize(16, 16));
  QVERIFY(silent);
  CastScreen screen(QDBusConnection(u"none"_s), m_folder.filePath(u"token"_s));
  QSignalSpy opened(&screen, &LiveScreen::opened);
  QSignalSpy failed(&screen, &LiveScreen::failed);
  screen.openStreams(-1, {{realNode ? silent->node() : 100000u, QRect(0, 0, 16, 16)}});
  QVERIFY(screen.isOpening());
  QVERIFY(failed.wait(kLinkTimeoutMs));
  QCOMPARE(failed.front().front().value<LiveFailure>(), LiveFailure::NoStream);
  QCOMPARE(opened.count(), 0);
  QVERIFY(!screen.isOpening() && !screen.isOpen());
}

void TestCastStream::producerGoneStopsTheScreen() {
  std::unique_ptr<CastProducer> source = producer(QSize(16, 16));
  QVERIFY(source);
  CastScreen screen(QDBusConnection(u"none"_s), m_folder.filePath(u"token"_s));
  QVERIFY(openOn(screen, {{source.get(), QRect(0, 0, 16, 16)}}));
  QSignalSpy failed(&screen, &LiveScreen::failed);
  source.reset();
  QVERIFY(failed.wait(kLinkTimeoutMs));
  QCOMPARE(failed.front().front().value<LiveFailure>(), LiveFailure::Stopped);
  QVERIFY(!screen.isOpen());
  QVERIFY(screen.grab(QRect(0, 0, 4, 4)).isNull());
}

// A producer whose frames, after a good one, cannot be read: no byte outside its buffers is read,
// and past a short while the screen stops, as for a producer gone, rather than show the old frame
// as the screen. Moves of the pointer alone are no such frames.
void TestCastStream::unreadableFramesStopTheScreen_data() {
  QTest::addColumn<CastProducer::Lie>("lie");
  QTest::addColumn<bool>("pointerMoves");  // a cursor with each
  QTest::addColumn<bool>("stops");
  const std::int32_t stride = 16 * 4 + CastProducer::kPadding;
  using Lie = CastProducer::Lie;
  QTest::newRow("shorter than a row, at the buffer's end")
      << Lie{-40, 40u, stride} << false << true;
  QTest::newRow("an offset past the buffer") << Lie{qint64(1) << 30, {}, {}} << false << true;
  QTest::newRow("a stride below the width") << Lie{{}, {}, 16 * 4 - 4} << true << true;
  QTest::newRow("size 0, and no pointer") << Lie{{}, 0u, {}} << false << true;
  QTest::newRow("size 0, the pointer moving: no frame to read") << Lie{{}, 0u, {}} << true << false;
}

void TestCastStream::unreadableFramesStopTheScreen() {
  QFETCH(CastProducer::Lie, lie);
  QFETCH(bool, pointerMoves);
  QFETCH(bool, stops);
  std::unique_ptr<CastProducer> source = producer(QSize(16, 16));
  QVERIFY(source);
  CastScreen screen(QDBusConnection(u"none"_s), m_folder.filePath(u"token"_s));
  QVERIFY(openOn(screen, {{source.get(), QRect(0, 0, 16, 16)}}));
  QCOMPARE(screen.pixel(QPoint(3, 4)), QColor(3, 4, 1));
  QSignalSpy failed(&screen, &LiveScreen::failed);
  // As a desktop sends, a few a second, and the picker polls.
  QElapsedTimer sending;
  sending.start();
  const qint64 longest = stops ? kLinkTimeoutMs : 2 * PipeWireCast::kUnreadableBound.count();
  for (int sent = 0; failed.isEmpty() && sending.elapsed() < longest; ++sent) {
    std::optional<CastProducer::Cursor> cursor;
    if (pointerMoves) cursor = CastProducer::Cursor{{sent % 16, 2}, std::nullopt};
    source->send(2, cursor, lie);
    QTest::qWait(50);
    if (failed.isEmpty()) QCOMPARE(screen.pixel(QPoint(3, 4)), QColor(3, 4, 1));
  }
  if (!stops) {
    QVERIFY(failed.isEmpty());
    QVERIFY(screen.isOpen());
    QVERIFY(screen.knowsPointer());
    return;
  }
  QCOMPARE(failed.size(), 1);
  QCOMPARE(failed.front().front().value<LiveFailure>(), LiveFailure::Stopped);
  QVERIFY(!screen.isOpen());
}

// A producer that makes its own buffers, each a memfd of 64 KiB said to hold a 1280 x 720 frame:
// nothing past the file's end is read (SIGBUS), and the stream, none of whose frames can be read,
// fails as one that sends none.
void TestCastStream::shortMemfdIsNotRead() {
  std::unique_ptr<CastProducer> source = producer(QSize(1280, 720), 65536);
  QVERIFY(source);
  CastScreen screen(QDBusConnection(u"none"_s), m_folder.filePath(u"token"_s));
  screen.setFirstFrameTimeout(kFirstFrameTimeout);
  QSignalSpy opened(&screen, &LiveScreen::opened);
  QSignalSpy failed(&screen, &LiveScreen::failed);
  screen.openStreams(-1, {{source->node(), QRect(0, 0, 1280, 720)}});
  for (int waited = 0; failed.isEmpty() && waited < kLinkTimeoutMs; waited += 20) {
    source->send(1);
    QTest::qWait(20);
    // The last rows, past the file's end.
    if (!opened.isEmpty()) QVERIFY(screen.grab(QRect(1270, 710, 10, 10)).isNull());
  }
  QCOMPARE(failed.size(), 1);
  QCOMPARE(failed.front().front().value<LiveFailure>(), LiveFailure::NoStream);
  QCOMPARE(opened.size(), 0);
}

// Cursor positions beyond the frame (by more than a cursor's image) are no pointer's: the last
// one stays, and nothing counts with them (UBSan: a signed overflow in the picker's square).
void TestCastStream::pointerBeyondTheFrameRefused_data() {
  QTest::addColumn<QPoint>("position");
  QTest::newRow("at the ends of int") << QPoint(2147483647, 2147483647);
  QTest::newRow("at the ends of int, above") << QPoint(2147483647, -2147483647);
  QTest::newRow("a cursor's size left of the frame")
      << QPoint(-PipeWireCast::kLargestCursor - 1, 3);
}

void TestCastStream::pointerBeyondTheFrameRefused() {
  QFETCH(QPoint, position);
  std::unique_ptr<CastProducer> source = producer(QSize(16, 16));
  QVERIFY(source);
  CastScreen screen(QDBusConnection(u"none"_s), m_folder.filePath(u"token"_s));
  QVERIFY(openOn(screen, {{source.get(), QRect(0, 0, 16, 16)}}));
  QVERIFY(source->send(2, CastProducer::Cursor{{5, 6}, QPoint(1, 1)}));
  QTRY_COMPARE(screen.cursorPos(), QPoint(5, 6));
  // The far position comes with a frame: once the frame is read, so is the position.
  QVERIFY(source->send(3, CastProducer::Cursor{position, std::nullopt}));
  QTRY_COMPARE(screen.pixel(QPoint(1, 1)), QColor(1, 1, 3));
  QCOMPARE(screen.cursorPos(), QPoint(5, 6));
}

QTEST_GUILESS_MAIN(TestCastStream)
#include "tst_caststream.moc"
