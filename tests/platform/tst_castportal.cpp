// The screen cast's portal conversation against a fake ScreenCast portal on a private bus: what
// is asked for, what a start hands on, how each refusal is told, and how the restore token is
// kept, passed and dropped.

#include <fcntl.h>
#include <unistd.h>
#include <QDBusConnection>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "LoggedPortal.h"
#include "platform/cast/CastPortal.h"
#include "platform/cast/CastScreen.h"
#include "platform/cast/CastToken.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LiveFailure)
Q_DECLARE_METATYPE(std::vector<QRect>)

namespace {

constexpr int kAnswerTimeoutMs = 10000;

}  // namespace

class TestCastPortal : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() { qRegisterMetaType<LiveFailure>(); }
  void init();
  void cleanup();
  void startsASession();
  void placesBeyondAnyDesktop_data();
  void placesBeyondAnyDesktop();
  void registersOnceBeforeItsFirstCall();
  void asksWhatIsOffered_data();
  void asksWhatIsOffered();
  void failures_data();
  void failures();
  void token_data();
  void token();
  void sessionEndsAfterStart_data();
  void sessionEndsAfterStart();

 private:
  bool startPortal(const QStringList& args) { return m_portal->start(args); }
  [[nodiscard]] QStringList log() const { return m_portal->log(); }
  [[nodiscard]] QString tokenPath() const {
    return m_portal->filePath(u"state/screencast-token"_s);
  }

  std::unique_ptr<LoggedPortal> m_portal;
};

void TestCastPortal::init() {
  m_portal = std::make_unique<LoggedPortal>();
  QVERIFY(m_portal->ready());
}

void TestCastPortal::cleanup() {
  m_portal.reset();
}

void TestCastPortal::startsASession() {
  QVERIFY(startPortal(
      {u"--streams"_s, u"42:0,0,1920,1080;43:1920,200,1280,1024"_s, u"--new-token"_s, u"fresh"_s}));
  CastPortal portal(m_portal->connection());
  QSignalSpy started(&portal, &CastPortal::started);
  QSignalSpy failed(&portal, &CastPortal::failed);
  portal.start(QString());
  QVERIFY(started.wait(kAnswerTimeoutMs));
  QCOMPARE(failed.count(), 0);
  const int fd = started.front().at(0).toInt();
  QVERIFY(fd >= 0 && ::fcntl(fd, F_GETFD) >= 0);
  ::close(fd);
  const auto sources = started.front().at(1).value<std::vector<CastSource>>();
  QCOMPARE(sources.size(), std::size_t(2));
  QCOMPARE(sources[0].node, 42u);
  QCOMPARE(sources[0].place, QRect(0, 0, 1920, 1080));
  QCOMPARE(sources[1].node, 43u);
  QCOMPARE(sources[1].place, QRect(1920, 200, 1280, 1024));
  QCOMPARE(started.front().at(2).toString(), u"fresh"_s);
  // Closing the screen ends the desktop's session.
  portal.close();
  QTRY_VERIFY(log().contains(u"Close session"_s));
  QCOMPARE(log().mid(0, 5), (QStringList{u"CreateSession"_s, u"Response 0"_s,
                                         u"SelectSources cursor_mode=4 multiple=true "
                                         u"persist_mode=2 types=1"_s,
                                         u"Response 0"_s, u"Start parent_window="_s}));
}

// Streams placed where no desktop reaches are left out as they come, before anything counts with
// their places (a sum at the ends of int overflows).
void TestCastPortal::placesBeyondAnyDesktop_data() {
  QTest::addColumn<QString>("streams");  // after a monitor at 0,0, 1920 x 1080
  QTest::addColumn<std::vector<QRect>>("places");
  const QRect monitor(0, 0, 1920, 1080);
  QTest::newRow("left of the origin, kept")
      << u"43:-1280,0,1280,720"_s << std::vector<QRect>{monitor, QRect(-1280, 0, 1280, 720)};
  QTest::newRow("at 2147483000, 2147483000")
      << u"43:2147483000,2147483000,1920,1080"_s << std::vector<QRect>{monitor};
  QTest::newRow("at -2147483648 and 2147482000")
      << u"43:-2147483648,0,1920,1080;44:2147482000,0,1920,1080"_s << std::vector<QRect>{monitor};
  QTest::newRow("2147483647 wide") << u"43:1920,0,2147483647,1080"_s << std::vector<QRect>{monitor};
}

void TestCastPortal::placesBeyondAnyDesktop() {
  QFETCH(QString, streams);
  QFETCH(std::vector<QRect>, places);
  QVERIFY(startPortal({u"--streams"_s, u"42:0,0,1920,1080;"_s + streams}));
  CastPortal portal(m_portal->connection());
  QSignalSpy started(&portal, &CastPortal::started);
  portal.start(QString());
  QVERIFY(started.wait(kAnswerTimeoutMs));
  ::close(started.front().at(0).toInt());
  std::vector<QRect> given;
  for (const CastSource& source : started.front().at(1).value<std::vector<CastSource>>())
    given.push_back(source.place);
  QCOMPARE(given, places);
}

void TestCastPortal::asksWhatIsOffered_data() {
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("cursorModes");
  QTest::addColumn<QString>("selected");  // SelectSources's options as the fake logs them
  QTest::newRow("metadata offered")
      << u"4"_s << u"7"_s << u"SelectSources cursor_mode=4 multiple=true persist_mode=2 types=1"_s;
  QTest::newRow("no metadata: hidden, not drawn into the frames")
      << u"4"_s << u"3"_s << u"SelectSources cursor_mode=1 multiple=true persist_mode=2 types=1"_s;
  QTest::newRow("before restore tokens: no persistence asked")
      << u"3"_s << u"7"_s << u"SelectSources cursor_mode=4 multiple=true types=1"_s;
}

// The portal learns the program's app id before anything else on the connection, once; the
// chooser belongs to the window named.
void TestCastPortal::registersOnceBeforeItsFirstCall() {
  QVERIFY(startPortal({u"--registry"_s}));
  CastPortal portal(m_portal->connection());
  QSignalSpy started(&portal, &CastPortal::started);
  for (int i = 0; i < 2; ++i) {
    portal.start(QString(), u"x11:4c00007"_s);
    QVERIFY(started.wait(kAnswerTimeoutMs));
    ::close(started.back().at(0).toInt());
    portal.close();
  }
  const QStringList calls = log();
  QCOMPARE(calls.value(0), u"Register io.github.tintora.tintora"_s);
  QCOMPARE(calls.filter(u"Register"_s).size(), 1);
  QCOMPARE(calls.filter(u"Start parent_window=x11:4c00007"_s).size(), 2);
}

void TestCastPortal::asksWhatIsOffered() {
  QFETCH(QString, version);
  QFETCH(QString, cursorModes);
  QFETCH(QString, selected);
  QVERIFY(startPortal({u"--version"_s, version, u"--cursor-modes"_s, cursorModes}));
  CastPortal portal(m_portal->connection());
  QSignalSpy started(&portal, &CastPortal::started);
  portal.start(u"kept"_s);
  QVERIFY(started.wait(kAnswerTimeoutMs));
  ::close(started.front().at(0).toInt());
  const QString restore = version == u"4"_s ? u" restore_token=kept"_s : QString();
  QVERIFY2(log().contains(selected.replace(u" types=1"_s, restore + u" types=1"_s)),
           qPrintable(log().join(u" | "_s)));
}

void TestCastPortal::failures_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<LiveFailure>("failure");
  QTest::addColumn<bool>("pointerNeeded");
  QTest::newRow("no ScreenCast") << QStringList{u"--no-cast"_s} << LiveFailure::NoCast << false;
  QTest::newRow("no pointer positions, which were needed")
      << QStringList{u"--cursor-modes"_s, u"3"_s} << LiveFailure::NoCast << true;
  QTest::newRow("chooser cancelled")
      << QStringList{u"--start-response"_s, u"1"_s} << LiveFailure::Cancelled << false;
  QTest::newRow("chooser refused")
      << QStringList{u"--start-response"_s, u"2"_s} << LiveFailure::Refused << false;
  QTest::newRow("no streams") << QStringList{u"--streams"_s, u"none"_s} << LiveFailure::Refused
                              << false;
  QTest::newRow("Start unanswered")
      << QStringList{u"--never"_s, u"Start"_s} << LiveFailure::NoAnswer << false;
  QTest::newRow("the portal leaves during Start")
      << QStringList{u"--exit-after"_s, u"Start"_s} << LiveFailure::NoAnswer << false;
}

void TestCastPortal::failures() {
  QFETCH(QStringList, args);
  QFETCH(LiveFailure, failure);
  QFETCH(bool, pointerNeeded);
  QVERIFY(startPortal(args));
  CastPortal portal(m_portal->connection());
  portal.setPointerNeeded(pointerNeeded);
  portal.setTimeouts(std::chrono::milliseconds(kAnswerTimeoutMs), std::chrono::milliseconds(500));
  QSignalSpy started(&portal, &CastPortal::started);
  QSignalSpy failed(&portal, &CastPortal::failed);
  portal.start(QString());
  QVERIFY(failed.wait(kAnswerTimeoutMs));
  QCOMPARE(failed.front().at(0).value<LiveFailure>(), failure);
  QCOMPARE(started.count(), 0);
  QVERIFY(!portal.busy());
  // Failed before the desktop's chooser could show.
  if (pointerNeeded) QVERIFY(!log().contains(u"Start"_s));
}

void TestCastPortal::token_data() {
  QTest::addColumn<QString>("kept");        // in the token file before the open
  QTest::addColumn<QStringList>("args");    // the fake's
  QTest::addColumn<QStringList>("passed");  // the restore tokens of each SelectSources
  QTest::addColumn<QString>("after");       // in the token file afterwards
  QTest::newRow("none kept, the new one kept")
      << QString() << QStringList{u"--new-token"_s, u"fresh"_s} << QStringList{QString()}
      << u"fresh"_s;
  QTest::newRow("the kept one passed, the newest kept")
      << u"good"_s << QStringList{u"--new-token"_s, u"fresh"_s} << QStringList{u"good"_s}
      << u"fresh"_s;
  QTest::newRow("a refused one dropped, tried once more without")
      << u"stale"_s << QStringList{u"--stale-token"_s, u"stale"_s, u"--new-token"_s, u"fresh"_s}
      << QStringList{u"stale"_s, QString()} << u"fresh"_s;
  QTest::newRow("a session that hands out none keeps none")
      << u"good"_s << QStringList{} << QStringList{u"good"_s} << QString();
}

void TestCastPortal::token() {
  QFETCH(QString, kept);
  QFETCH(QStringList, args);
  QFETCH(QStringList, passed);
  QFETCH(QString, after);
  if (!kept.isEmpty()) QVERIFY(writeCastToken(tokenPath(), kept));
  QVERIFY(startPortal(args));
  CastScreen screen(m_portal->connection(), tokenPath());
  QSignalSpy failed(&screen, &LiveScreen::failed);
  screen.open(nullptr);
  // No PipeWire behind the fake's descriptor: the screen fails for want of frames, once started.
  QVERIFY(failed.wait(kAnswerTimeoutMs));
  QCOMPARE(failed.front().at(0).value<LiveFailure>(), LiveFailure::NoStream);
  QStringList tokens;
  for (const QString& line : log())
    if (line.startsWith(u"SelectSources"_s))
      tokens << line.section(u"restore_token="_s, 1).section(u' ', 0, 0);
  QCOMPARE(tokens, passed);
  QCOMPARE(readCastToken(tokenPath()), after);
}

void TestCastPortal::sessionEndsAfterStart_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("the desktop closes it") << QStringList{u"--close-session"_s};
  QTest::newRow("the portal leaves the bus")
      << QStringList{u"--exit-after"_s, u"OpenPipeWireRemote"_s};
}

void TestCastPortal::sessionEndsAfterStart() {
  QFETCH(QStringList, args);
  QVERIFY(startPortal(args));
  CastPortal portal(m_portal->connection());
  QSignalSpy started(&portal, &CastPortal::started);
  QSignalSpy closed(&portal, &CastPortal::sessionClosed);
  QSignalSpy failed(&portal, &CastPortal::failed);
  portal.start(QString());
  QVERIFY(started.wait(kAnswerTimeoutMs));
  ::close(started.front().at(0).toInt());
  // It may close while the start is still being heard.
  QVERIFY(closed.count() == 1 || closed.wait(kAnswerTimeoutMs));
  QCOMPARE(failed.count(), 0);
  QVERIFY(!portal.busy());
}

QTEST_GUILESS_MAIN(TestCastPortal)
#include "tst_castportal.moc"
