// The live screen on KWin against the fake KWin on a private session bus for each case: the
// script's positions come through mapped to physical pixels, the captured squares are the
// desktop's pixels exactly (at scale 1, 2 and through Xwayland), a poll costs one capture, and the
// script is loaded from a private folder and unloaded at the end, its folder gone. A KWin that
// refuses, is not there, offers no capture or no scripting, never answers or never tells the
// pointer fails the opening as it should; a pointer call from another peer than KWin is ignored.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "CodedStill.h"
#include "KwinTestBus.h"
#include "platform/kwin/KwinLiveScreen.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(LiveFailure)

namespace {

constexpr int kAnswerWaitMs = 10000;
// What a KWin that never answers is given, in these tests; one that answers gets far longer,
// so that a loaded machine's slow answer is not taken for none.
constexpr auto kNoAnswerTimeout = 800ms;
constexpr auto kAnswerTimeout = 8000ms;
// The fake KWin's desktop, in logical pixels.
const QSize kDesktop(40, 30);
const QString kPointerPath = u"/io/github/tintora/tintora/KwinPointer"_s;

QStringList withPointer(QStringList args, const QStringList& positions) {
  for (const QString& at : positions) args << u"--pointer"_s << at;
  return args;
}

}  // namespace

class TestKwinLiveScreen : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();
  void readsTheDesktop_data();
  void readsTheDesktop();
  void followsThePointer();
  void unloadsTheScript_data();
  void unloadsTheScript();
  void unloadsAScriptLoadedAfterItsEnd();
  void failures_data();
  void failures();
  void restingPointerSparesCaptures();
  void stopsWhenCapturesFail();
  void capturesOfAnotherSize_data();
  void capturesOfAnotherSize();
  void otherSendersIgnored();
  void misbehavingKwin_data();
  void misbehavingKwin();
  void pointerFloodSparesThePolls();
  void keysFromTheWindows();

 private:
  [[nodiscard]] QStringList logLines() const { return m_bus.logLines(u"kwin.log"_s); }
  [[nodiscard]] QStringList logLinesStarting(const QString& start) const;
  // Opens the screen over the fake's desktop, at its scale, as Qt would see it.
  bool openScreen(KwinLiveScreen& screen, int scale, bool xwayland = false);
  void syncWithKwin() const { m_bus.syncWithKwin(); }

  KwinTestBus m_bus;
  QString m_runtime;
  QByteArray m_oldRuntime;
  int m_case = 0;
};

void TestKwinLiveScreen::init() {
  QVERIFY2(m_bus.open(++m_case), "dbus-daemon (package dbus-daemon) is needed");
  m_runtime = m_bus.filePath(u"runtime"_s);
  QVERIFY(QDir().mkpath(m_runtime));
  m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
}

void TestKwinLiveScreen::cleanup() {
  qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
  m_bus.close();
}

QStringList TestKwinLiveScreen::logLinesStarting(const QString& start) const {
  QStringList lines = logLines();
  lines.removeIf([&](const QString& line) { return !line.startsWith(start); });
  return lines;
}

bool TestKwinLiveScreen::openScreen(KwinLiveScreen& screen, int scale, bool xwayland) {
  // Natively Qt has the logical geometry and the scale; through Xwayland X's pixels, at a ratio
  // of Qt's own.
  if (xwayland)
    screen.setScreens({{QRect(QPoint(0, 0), kDesktop / 2), 2.0}}, true);
  else
    screen.setScreens({{QRect(QPoint(0, 0), kDesktop), double(scale)}}, false);
  screen.setOpenTimeout(kAnswerTimeout);
  QSignalSpy opened(&screen, &LiveScreen::opened);
  QSignalSpy failed(&screen, &LiveScreen::failed);
  screen.open(nullptr);
  if (!opened.isEmpty() || !failed.isEmpty()) return false;  // never before open() returns
  if (!QTest::qWaitFor([&] { return !opened.isEmpty() || !failed.isEmpty(); }, kAnswerWaitMs))
    return false;
  if (!failed.isEmpty()) qWarning() << "failed:" << failed.first().at(1).toString();
  return opened.size() == 1 && screen.isOpen();
}

void TestKwinLiveScreen::readsTheDesktop_data() {
  QTest::addColumn<int>("scale");
  QTest::addColumn<bool>("xwayland");
  QTest::addColumn<QPointF>("pointer");  // logical, as KWin's script tells it
  QTest::addColumn<QPoint>("at");        // physical
  QTest::addColumn<QRect>("square");     // physical
  QTest::newRow("scale 1") << 1 << false << QPointF(12, 7) << QPoint(12, 7) << QRect(7, 2, 11, 11);
  QTest::newRow("scale 1, square over the top left corner")
      << 1 << false << QPointF(0, 0) << QPoint(0, 0) << QRect(-5, -5, 11, 11);
  QTest::newRow("scale 1, square over the bottom right corner")
      << 1 << false << QPointF(39, 29) << QPoint(39, 29) << QRect(34, 24, 11, 11);
  QTest::newRow("scale 2, odd square")
      << 2 << false << QPointF(12, 7) << QPoint(24, 14) << QRect(19, 9, 11, 11);
  QTest::newRow("scale 2, a half pixel")
      << 2 << false << QPointF(12.5, 7.5) << QPoint(25, 15) << QRect(20, 10, 11, 11);
  QTest::newRow("Xwayland") << 1 << true << QPointF(31, 22) << QPoint(31, 22)
                            << QRect(26, 17, 11, 11);
  QTest::newRow("Xwayland at scale 2")
      << 2 << true << QPointF(19, 11) << QPoint(38, 22) << QRect(33, 17, 11, 11);
  // Beyond int's range, held on the desktop's edge before it becomes an int.
  QTest::newRow("a pointer at 1e300, 1e300")
      << 1 << false << QPointF(1e300, 1e300) << QPoint(39, 29) << QRect(34, 24, 11, 11);
  QTest::newRow("a pointer at 1e300, -1e300")
      << 2 << false << QPointF(1e300, -1e300) << QPoint(79, 0) << QRect(74, -5, 11, 11);
}

void TestKwinLiveScreen::readsTheDesktop() {
  QFETCH(int, scale);
  QFETCH(bool, xwayland);
  QFETCH(QPointF, pointer);
  QFETCH(QPoint, at);
  QFETCH(QRect, square);
  const QString size = u"%1x%2"_s.arg(kDesktop.width()).arg(kDesktop.height());
  QVERIFY(m_bus.startKwin(withPointer({u"--size"_s, size, u"--scale"_s, QString::number(scale)},
                                      {u"%1,%2"_s.arg(pointer.x()).arg(pointer.y())})));
  KwinLiveScreen screen{m_bus.connection()};
  QVERIFY(openScreen(screen, scale, xwayland && scale == 1));
  const QSize physical = kDesktop * scale;
  QCOMPARE(screen.size(), physical);
  QVERIFY(screen.knowsPointer());
  QCOMPARE(screen.cursorPos(), at);

  // As the picker polls: the square, then the pixel under the pointer from the same capture.
  const int before = logLinesStarting(u"CaptureArea"_s).size();
  const QImage grabbed = screen.grab(square);
  QCOMPARE(screen.pixel(at), QColor(codedPixel(at)));
  syncWithKwin();
  QCOMPARE(logLinesStarting(u"CaptureArea"_s).size(), before + 1);
  QVERIFY(logLinesStarting(u"CaptureArea"_s).last().endsWith(u"native=true"_s));

  QCOMPARE(grabbed.size(), square.size());
  const QImage desktop = codedStill(physical);
  for (int y = 0; y < square.height(); ++y)
    for (int x = 0; x < square.width(); ++x) {
      const QPoint p = square.topLeft() + QPoint(x, y);
      const QRgb expected =
          QRect(QPoint(0, 0), physical).contains(p) ? desktop.pixel(p) : qRgb(0, 0, 0);
      QVERIFY2(grabbed.pixel(x, y) == expected,
               qPrintable(u"at %1,%2: %3"_s.arg(p.x()).arg(p.y()).arg(grabbed.pixel(x, y), 0, 16)));
    }
  QVERIFY(!screen.pixel(QPoint(physical.width(), 0)).isValid());
}

void TestKwinLiveScreen::followsThePointer() {
  QVERIFY(m_bus.startKwin(
      withPointer({u"--pointer-every"_s, u"150"_s}, {u"3,4"_s, u"20,10"_s, u"39,29"_s})));
  KwinLiveScreen screen{m_bus.connection()};
  QVERIFY(openScreen(screen, 1));
  QTRY_COMPARE_WITH_TIMEOUT(screen.cursorPos(), QPoint(20, 10), kAnswerWaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(screen.cursorPos(), QPoint(39, 29), kAnswerWaitMs);
  // A later capture shows what is there now, not the last poll's picture.
  QCOMPARE(screen.pixel(QPoint(39, 29)), QColor(codedPixel(QPoint(39, 29))));
}

void TestKwinLiveScreen::unloadsTheScript_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("close") << u"close"_s;
  QTest::newRow("destructor") << u"destructor"_s;
  QTest::newRow("KWin leaves the bus: failed") << u"kwin gone"_s;
}

void TestKwinLiveScreen::unloadsTheScript() {
  QFETCH(QString, how);
  QVERIFY(m_bus.startKwin(withPointer({u"--script-path"_s, u"scripting"_s}, {u"5,5"_s})));
  auto screen = std::make_unique<KwinLiveScreen>(m_bus.connection());
  QVERIFY(openScreen(*screen, 1));
  const QStringList loads = logLinesStarting(u"loadScript "_s);
  QCOMPARE(loads.size(), 1);
  const QStringList load = loads.first().split(u' ');
  QCOMPARE(load.size(), 3);
  // A file of its own in a private folder of the runtime folder.
  const QFileInfo file(load[1]);
  QCOMPARE(QFileInfo(file.absolutePath()).absolutePath(), m_runtime);
  QCOMPARE(QFile::permissions(file.absolutePath()) & 0x0777,
           QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
  QVERIFY(logLinesStarting(u"run 0"_s).size() == 1);

  if (how == u"close"_s) {
    screen->close();
    QVERIFY(!screen->isOpen());
  } else if (how == u"destructor"_s) {
    screen.reset();
  } else {
    QSignalSpy failed(screen.get(), &LiveScreen::failed);
    syncWithKwin();
    const QStringList unloadsBefore = logLinesStarting(u"unloadScript"_s);
    QCOMPARE(unloadsBefore, QStringList{});
    m_bus.stopKwin();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kAnswerWaitMs);
    QCOMPARE(failed.first().first().value<LiveFailure>(), LiveFailure::CaptureFailed);
    QVERIFY(!screen->isOpen());
    QCOMPARE(QDir(m_runtime).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
    return;
  }
  syncWithKwin();
  QCOMPARE(logLinesStarting(u"unloadScript"_s), QStringList{u"unloadScript "_s + load[2]});
  QCOMPARE(QDir(m_runtime).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

// A screen that goes while KWin is still loading its script, at the program's exit say, waits for
// the load and undoes it: a script loaded unheard would stay in KWin, never run.
void TestKwinLiveScreen::unloadsAScriptLoadedAfterItsEnd() {
  QVERIFY(m_bus.startKwin(withPointer(
      {u"--script-path"_s, u"scripting"_s, u"--script-delay"_s, u"300"_s}, {u"5,5"_s})));
  auto screen = std::make_unique<KwinLiveScreen>(m_bus.connection());
  screen->setScreens({{QRect(QPoint(0, 0), kDesktop), 1.0}}, false);
  screen->setOpenTimeout(kAnswerTimeout);
  screen->open(nullptr);
  QTRY_COMPARE(logLinesStarting(u"loadScript "_s).size(), 1);
  const QString name = logLinesStarting(u"loadScript "_s).first().section(u' ', 2);
  screen.reset();
  syncWithKwin();
  QCOMPARE(logLinesStarting(u"unloadScript"_s), QStringList{u"unloadScript "_s + name});
}

void TestKwinLiveScreen::failures_data() {
  QTest::addColumn<bool>("kwin");
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<LiveFailure>("failure");
  QTest::addColumn<bool>("unloaded");  // the script was loaded, and is unloaded
  QTest::newRow("not authorised") << true
                                  << QStringList{u"--pointer"_s, u"1,1"_s, u"--error"_s,
                                                 u"org.kde.KWin.ScreenShot2.Error.NoAuthorized"_s}
                                  << LiveFailure::Refused << true;
  QTest::newRow("no KWin") << false << QStringList{} << LiveFailure::NoCast << false;
  QTest::newRow("no ScreenShot2") << true
                                  << QStringList{u"--pointer"_s, u"1,1"_s, u"--no-interface"_s}
                                  << LiveFailure::NoCast << true;
  QTest::newRow("no scripting") << true << QStringList{u"--no-scripting"_s} << LiveFailure::NoCast
                                << false;
  QTest::newRow("script refused") << true << QStringList{u"--refuse-scripts"_s}
                                  << LiveFailure::NoCast << false;
  QTest::newRow("capture never answered")
      << true << QStringList{u"--pointer"_s, u"1,1"_s, u"--no-reply"_s} << LiveFailure::NoAnswer
      << true;
  QTest::newRow("the script never tells")
      << true << QStringList{u"--silent-scripts"_s} << LiveFailure::NoAnswer << true;
}

void TestKwinLiveScreen::failures() {
  QFETCH(bool, kwin);
  QFETCH(QStringList, args);
  QFETCH(LiveFailure, failure);
  QFETCH(bool, unloaded);
  if (kwin) QVERIFY(m_bus.startKwin(args));
  KwinLiveScreen screen{m_bus.connection()};
  screen.setScreens({{QRect(QPoint(0, 0), kDesktop), 1.0}}, false);
  screen.setOpenTimeout(kNoAnswerTimeout);
  QSignalSpy opened(&screen, &LiveScreen::opened);
  QSignalSpy failed(&screen, &LiveScreen::failed);
  screen.open(nullptr);
  QVERIFY(screen.isOpening());
  QVERIFY(failed.isEmpty());
  // Within the opening's bound, far below the wait: a KWin that never answers hangs nothing.
  QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kAnswerWaitMs);
  QCOMPARE(failed.first().first().value<LiveFailure>(), failure);
  QVERIFY(opened.isEmpty());
  QVERIFY(!screen.isOpening() && !screen.isOpen());
  QVERIFY(screen.grab(QRect(0, 0, 4, 4)).isNull());
  if (kwin) syncWithKwin();
  QCOMPARE(logLinesStarting(u"unloadScript"_s).size(), unloaded ? 1 : 0);
  QCOMPARE(QDir(m_runtime).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
  QTest::qWait(100);
  QCOMPARE(failed.size(), 1);
}

// A poll after the pointer moved captures anew; while it rests, the last capture serves for a
// while, and then a new one shows what changed.
void TestKwinLiveScreen::restingPointerSparesCaptures() {
  QVERIFY(m_bus.startKwin(withPointer({u"--pointer-every"_s, u"700"_s}, {u"5,5"_s, u"6,5"_s})));
  KwinLiveScreen screen{m_bus.connection()};
  QVERIFY(openScreen(screen, 1));
  const QRect square(0, 0, 11, 11);
  const auto captures = [this] {
    syncWithKwin();
    return logLinesStarting(u"CaptureArea"_s).size();
  };
  const qsizetype opening = captures();
  QVERIFY(!screen.grab(square).isNull());
  QCOMPARE(captures(), opening + 1);
  QTest::qWait(int(KwinLiveScreen::kCaptureLifetimeMs) * 2);
  QVERIFY(!screen.grab(square).isNull());
  QCOMPARE(captures(), opening + 1);  // at rest
  QTRY_COMPARE_WITH_TIMEOUT(screen.cursorPos(), QPoint(6, 5), kAnswerWaitMs);
  QTest::qWait(int(KwinLiveScreen::kCaptureLifetimeMs) + 10);
  QVERIFY(!screen.grab(square).isNull());
  QCOMPARE(captures(), opening + 2);  // moved
  QTest::qWait(int(KwinLiveScreen::kRestingLifetimeMs) + 10);
  QVERIFY(!screen.grab(square).isNull());
  QCOMPARE(captures(), opening + 3);  // rested long enough
}

// Captures that fail while the picker runs: a few in a row stop the screen, once.
void TestKwinLiveScreen::stopsWhenCapturesFail() {
  QVERIFY(m_bus.startKwin({u"--pointer"_s, u"5,5"_s, u"--fail-after"_s, u"2"_s}));
  KwinLiveScreen screen{m_bus.connection()};
  QVERIFY(openScreen(screen, 1));
  QSignalSpy failed(&screen, &LiveScreen::failed);
  QVERIFY(!screen.grab(QRect(0, 0, 5, 5)).isNull());  // the second capture
  for (int poll = 0; poll < KwinLiveScreen::kMostFailedCaptures; ++poll) {
    QVERIFY(failed.isEmpty());
    QTest::qWait(int(KwinLiveScreen::kRestingLifetimeMs) + 10);
    QVERIFY(screen.grab(QRect(0, 0, 5, 5)).isNull());
  }
  QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kAnswerWaitMs);
  QCOMPARE(failed.first().first().value<LiveFailure>(), LiveFailure::CaptureFailed);
  QVERIFY(!screen.isOpen());
}

// KWin's pictures of another size than the area asked: the first, which tells the scale through
// Xwayland, fails the opening; a later one is refused, never scaled into the square, and three
// in a row fail the screen as failed captures do.
void TestKwinLiveScreen::capturesOfAnotherSize_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("xwayland");
  QTest::addColumn<bool>("opens");
  QTest::newRow("the first, through Xwayland, 32768 wide")
      << QStringList{u"--capture-size"_s, u"32768x1"_s} << true << false;
  QTest::newRow("the first, through Xwayland, 2 x 9")
      << QStringList{u"--capture-size"_s, u"2x9"_s} << true << false;
  QTest::newRow("the first, 64 x 64 for one pixel at scale 1")
      << QStringList{u"--capture-size"_s, u"64x64"_s} << false << false;
  QTest::newRow("a square answered 4096 x 4096")
      << QStringList{u"--capture-size"_s, u"4096x4096"_s, u"--capture-size-from"_s, u"2"_s} << false
      << true;
  QTest::newRow("a square answered 32768 x 30")
      << QStringList{u"--capture-size"_s, u"32768x30"_s, u"--capture-size-from"_s, u"2"_s} << true
      << true;
}

void TestKwinLiveScreen::capturesOfAnotherSize() {
  QFETCH(QStringList, args);
  QFETCH(bool, xwayland);
  QFETCH(bool, opens);
  QVERIFY(m_bus.startKwin(withPointer(args, {u"5,5"_s})));
  KwinLiveScreen screen{m_bus.connection()};
  QSignalSpy failed(&screen, &LiveScreen::failed);
  QCOMPARE(openScreen(screen, 1, xwayland), opens);
  if (!opens) {
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().value<LiveFailure>(), LiveFailure::NoCast);
    return;
  }
  QCOMPARE(screen.size(), kDesktop);
  for (int poll = 0; poll < KwinLiveScreen::kMostFailedCaptures; ++poll) {
    QVERIFY(failed.isEmpty());
    QVERIFY(screen.grab(QRect(0, 0, 11, 11)).isNull());
  }
  QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kAnswerWaitMs);
  QCOMPARE(failed.first().first().value<LiveFailure>(), LiveFailure::CaptureFailed);
}

// Only KWin runs the script: a call from any other peer moves nothing.
void TestKwinLiveScreen::otherSendersIgnored() {
  QVERIFY(m_bus.startKwin({u"--pointer"_s, u"5,6"_s}));
  KwinLiveScreen screen{m_bus.connection()};
  QVERIFY(openScreen(screen, 1));
  QDBusConnection intruder =
      QDBusConnection::connectToBus(m_bus.session().address(), u"intruder"_s);
  QVERIFY(intruder.isConnected());
  QDBusMessage move =
      QDBusMessage::createMethodCall(m_bus.connection().baseService(), kPointerPath,
                                     u"io.github.tintora.tintora.KwinPointer"_s, u"pointer"_s);
  move << 30.0 << 20.0;
  // Answered, so it was heard.
  const QDBusPendingCall call = intruder.asyncCall(move);
  QTRY_VERIFY_WITH_TIMEOUT(call.isFinished(), kAnswerWaitMs);
  QVERIFY(!call.isError());
  QCOMPARE(screen.cursorPos(), QPoint(5, 6));
  QDBusConnection::disconnectFromBus(u"intruder"_s);
}

// A KWin whose script no longer runs ends the screen, which the picker then tells: another
// program took KWin's name (its captures would come from that one, and the pointer from nobody),
// or KWin dropped the script (the pointer would freeze).
void TestKwinLiveScreen::misbehavingKwin_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("nameTaken");
  QTest::newRow("another program takes KWin's name")
      << QStringList{u"--pointer"_s, u"5,5"_s, u"--replaceable"_s} << true;
  QTest::newRow("KWin drops the script")
      << QStringList{u"--pointer"_s, u"5,5"_s, u"--drop-scripts-after"_s, u"300"_s} << false;
}

void TestKwinLiveScreen::misbehavingKwin() {
  QFETCH(QStringList, args);
  QFETCH(bool, nameTaken);
  QVERIFY(m_bus.startKwin(args));
  KwinLiveScreen screen{m_bus.connection()};
  QVERIFY(openScreen(screen, 1));
  QSignalSpy failed(&screen, &LiveScreen::failed);
  QDBusConnection thief = QDBusConnection::connectToBus(m_bus.session().address(), u"thief"_s);
  if (nameTaken) {
    QVERIFY(thief.isConnected());
    QCOMPARE(
        thief.interface()
            ->registerService(u"org.kde.KWin"_s, QDBusConnectionInterface::ReplaceExistingService)
            .value(),
        QDBusConnectionInterface::ServiceRegistered);
  }
  QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kAnswerWaitMs);
  QCOMPARE(failed.first().first().value<LiveFailure>(), LiveFailure::CaptureFailed);
  QVERIFY(!screen.isOpen());
  QVERIFY(screen.grab(QRect(0, 0, 4, 4)).isNull());
  QCOMPARE(QDir(m_runtime).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
  QDBusConnection::disconnectFromBus(u"thief"_s);
}

// A script that calls ten thousand times a second costs the polls nothing: the screen takes one
// position for each time the picker asks, the latest, and over three seconds of a poll every
// 100 ms nearly every poll runs and captures.
void TestKwinLiveScreen::pointerFloodSparesThePolls() {
  QVERIFY(m_bus.startKwin(withPointer({u"--flood"_s, u"10000"_s}, {u"5,5"_s, u"6,5"_s, u"7,5"_s})));
  KwinLiveScreen screen{m_bus.connection()};
  QVERIFY(openScreen(screen, 1));
  const int updatesOpening = screen.pointerUpdateCount();
  int polls = 0;
  int captured = 0;
  QSet<int> seen;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &screen, [&] {
    ++polls;
    seen.insert(screen.cursorPos().x());
    if (!screen.grab(QRect(0, 0, 11, 11)).isNull()) ++captured;
  });
  QElapsedTimer running;
  running.start();
  poll.start(100);
  QTRY_VERIFY_WITH_TIMEOUT(running.hasExpired(3000), kAnswerWaitMs);
  poll.stop();
  QVERIFY2(polls >= 20, qPrintable(u"%1 polls of 30"_s.arg(polls)));
  QCOMPARE(captured, polls);
  // One for each poll, and at most one more still on its way from the opening.
  QVERIFY2(screen.pointerUpdateCount() - updatesOpening <= polls + 1,
           qPrintable(
               u"%1 positions taken in %2 polls"_s.arg(screen.pointerUpdateCount() - updatesOpening)
                   .arg(polls)));
  QVERIFY(seen.size() > 1);  // and it moved
  QVERIFY((seen - QSet<int>{5, 6, 7}).isEmpty());
  QVERIFY(screen.isOpen());
}

// Keys that the application's windows receive, a tap between two polls counted once.
void TestKwinLiveScreen::keysFromTheWindows() {
  QVERIFY(m_bus.startKwin({u"--pointer"_s, u"5,6"_s}));
  KwinLiveScreen screen{m_bus.connection()};
  QWidget window;
  window.show();
  QTest::keyClick(&window, Qt::Key_F2);
  QVERIFY(!screen.isKeyDown(Qt::Key_F2));  // not while closed
  QVERIFY(openScreen(screen, 1));
  QTest::keyClick(&window, Qt::Key_Escape);
  QVERIFY(screen.isKeyDown(Qt::Key_Escape));
  QVERIFY(!screen.isKeyDown(Qt::Key_Escape));
  QTest::keyPress(&window, Qt::Key_S, Qt::AltModifier);
  QVERIFY(screen.isKeyDown(Qt::Key_S));
  QVERIFY(screen.isKeyDown(Qt::Key_S));
  QTest::keyRelease(&window, Qt::Key_S, Qt::AltModifier);
  QVERIFY(!screen.isKeyDown(Qt::Key_S));
  screen.close();
  QTest::keyClick(&window, Qt::Key_F2);
  QVERIFY(!screen.isKeyDown(Qt::Key_F2));
}

QTEST_MAIN(TestKwinLiveScreen)
#include "tst_kwinlivescreen.moc"
