// The headless Wayland session that the end-to-end tests drive: its captures show the background
// at physical pixels (also at scale 2), the portal's screenshot answers with the same pixels, the
// pointer lands where it is sent (for sway and for X clients), keys reach X windows through both
// keyboards, the program's X11 back end knows the session's X server for Xwayland, and stopping
// leaves no process and no folder behind.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <vector>

#include "WaylandSession.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 10000;

// Each pixel tells its own place: red and green the low bits of x and y, blue the high bits.
QImage coordinatePicture(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x)
      picture.setPixel(x, y, qRgb(x % 256, y % 256, x / 256 + (y / 256) * 16));
  }
  return picture;
}

// The pixels where two pictures of one size differ.
std::vector<QPoint> differences(const QImage& a, const QImage& b) {
  const QImage left = a.convertToFormat(QImage::Format_RGB32);
  const QImage right = b.convertToFormat(QImage::Format_RGB32);
  std::vector<QPoint> points;
  for (int y = 0; y < left.height(); ++y) {
    for (int x = 0; x < left.width(); ++x) {
      if (left.pixel(x, y) != right.pixel(x, y)) points.emplace_back(x, y);
    }
  }
  return points;
}

QString describe(const std::vector<QPoint>& points) {
  QStringList text;
  for (size_t i = 0; i < points.size() && i < 5; ++i)
    text << u"(%1,%2)"_s.arg(points[i].x()).arg(points[i].y());
  return u"%1 pixels differ, first %2"_s.arg(points.size()).arg(text.join(u' '));
}

bool waitFor(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, kWaitMs);
}

// The processes of one session: all of them inherit its runtime folder.
std::vector<pid_t> sessionProcesses(const QString& runtimeFolder) {
  const QByteArray mark = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeFolder);
  std::vector<pid_t> pids;
  for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isPid = false;
    const pid_t pid = pid_t(entry.toInt(&isPid));
    QFile variables(u"/proc/"_s + entry + u"/environ"_s);
    if (isPid && variables.open(QIODevice::ReadOnly) &&
        variables.readAll().split('\0').contains(mark))
      pids.push_back(pid);
  }
  return pids;
}

// Exited, or a zombie that its new parent has still to collect.
bool running(pid_t pid) {
  QFile file(u"/proc/%1/stat"_s.arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray stat = file.readAll();
  const QByteArray state = stat.mid(stat.lastIndexOf(')') + 2, 1);
  return state != "Z" && state != "X";
}

QString commandOf(pid_t pid) {
  QFile file(u"/proc/%1/comm"_s.arg(pid));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

}  // namespace

// Starts the session or skips the test where sway cannot run at all.
#define START_SESSION(session, options)                                                         \
  do {                                                                                          \
    if (!(session).start(options)) {                                                            \
      if (!(session).whyUnavailable().isEmpty()) QSKIP(qPrintable((session).whyUnavailable())); \
      QFAIL(qPrintable(u"the session does not start: "_s + (session).errorText()));             \
    }                                                                                           \
  } while (false)

class TestWaylandSession : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void captureShowsTheBackground_data();
  void captureShowsTheBackground();
  void portalScreenshotMatchesTheCapture();
  void pointerDrawsItsCursorWhereSent_data();
  void pointerDrawsItsCursorWhereSent();
  void xClientsGetPointerAndKeys();
  void xwaylandIsKnownAsXwayland_data();
  void xwaylandIsKnownAsXwayland();
  void stopLeavesNothingBehind_data();
  void stopLeavesNothingBehind();
  void privateFilesAreCopiedForTheUser();
  void missingSwayIsAReasonToSkip();
  void badOptionsAreRefused_data();
  void badOptionsAreRefused();
};

void TestWaylandSession::captureShowsTheBackground_data() {
  QTest::addColumn<double>("scale");
  QTest::addColumn<bool>("picture");
  QTest::newRow("colour") << 1.0 << false;
  QTest::newRow("colour, scale 2") << 2.0 << false;
  QTest::newRow("picture") << 1.0 << true;
  QTest::newRow("picture, scale 2") << 2.0 << true;
}

void TestWaylandSession::captureShowsTheBackground() {
  QFETCH(double, scale);
  QFETCH(bool, picture);
  const QSize physical(640, 480);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  WaylandSession::Options options;
  options.size = physical;
  options.scale = scale;
  options.portals = false;
  options.background = QColor(0x20, 0x80, 0xc0);
  QImage expected(physical, QImage::Format_RGB32);
  expected.fill(options.background);
  if (picture) {
    expected = coordinatePicture(physical);
    options.picture = dir.filePath(u"background.png"_s);
    QVERIFY(expected.save(options.picture));
  }
  WaylandSession session;
  START_SESSION(session, options);

  // The layout is logical: the physical size divided by the scale.
  const QJsonArray outputs = session.swayQuery(u"get_outputs"_s).array();
  QCOMPARE(outputs.size(), 1);
  const QJsonObject rect = outputs.at(0).toObject().value(u"rect"_s).toObject();
  QCOMPARE(rect.value(u"width"_s).toInt(), qRound(physical.width() / scale));
  QCOMPARE(rect.value(u"height"_s).toInt(), qRound(physical.height() / scale));

  // The background is drawn by a client of its own, which may come a moment after the output.
  QImage shot;
  std::vector<QPoint> diff;
  waitFor([&] {
    shot = session.capture();
    diff = shot.size() == physical ? differences(shot, expected) : std::vector<QPoint>{QPoint()};
    return diff.empty();
  });
  QVERIFY2(!shot.isNull(), qPrintable(session.errorText()));
  QCOMPARE(shot.size(), physical);
  // Every pixel, the one under the invisible cursor in the middle too.
  QVERIFY2(diff.empty(), qPrintable(describe(diff)));
}

void TestWaylandSession::portalScreenshotMatchesTheCapture() {
  const QSize physical(800, 600);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QImage expected = coordinatePicture(physical);
  WaylandSession::Options options;
  options.size = physical;
  options.scale = 2;
  options.picture = dir.filePath(u"background.png"_s);
  QVERIFY(expected.save(options.picture));
  WaylandSession session;
  START_SESSION(session, options);
  QVERIFY(waitFor([&] { return differences(session.capture(), expected).empty(); }));

  // The helper stays connected until the portal's answer, as a caller must.
  const QString shotFile = session.folder() + u"/tmp/portal.png"_s;
  QProcess request;
  QVERIFY(session.startAsUser(request, QStringLiteral(TINTORA_PORTAL_SCREENSHOT), {shotFile}));
  QVERIFY(request.waitForFinished(30000));
  QVERIFY2(request.exitCode() == 0,
           qPrintable(QString::fromUtf8(request.readAllStandardError()) + session.log(u"portal"_s) +
                      session.log(u"portal-wlr"_s)));
  QCOMPARE(QString::fromUtf8(request.readAllStandardOutput()).trimmed(), shotFile);

  QFile file(shotFile);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray png = file.readAll();
  QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
  const QImage screenshot = QImage::fromData(png, "PNG");
  QCOMPARE(screenshot.size(), physical);
  const std::vector<QPoint> diff = differences(screenshot, session.capture());
  QVERIFY2(diff.empty(), qPrintable(describe(diff)));
}

void TestWaylandSession::pointerDrawsItsCursorWhereSent_data() {
  QTest::addColumn<double>("scale");
  QTest::addColumn<bool>("bySway");
  QTest::addColumn<QList<QPointF>>("points");
  // The corners, and half pixels: physical ones at scale 2, the same pixel at scale 1.
  QTest::newRow("pointer") << 1.0 << false
                           << QList<QPointF>{{10, 20}, {100.5, 50.5}, {0, 0}, {639, 479}};
  QTest::newRow("pointer, scale 2")
      << 2.0 << false << QList<QPointF>{{10, 20}, {100.5, 50.5}, {0, 0}, {319.5, 239.5}};
  // sway's command works once the seat has a pointer, but divides in single precision, so it
  // lands exactly only on fractions of the layout that a float holds.
  QTest::newRow("sway's seat command, scale 2")
      << 2.0 << true << QList<QPointF>{{160, 120}, {0, 0}, {80, 180}};
}

void TestWaylandSession::pointerDrawsItsCursorWhereSent() {
  QFETCH(double, scale);
  QFETCH(bool, bySway);
  QFETCH(QList<QPointF>, points);
  const QSize physical(640, 480);
  WaylandSession::Options options;
  options.size = physical;
  options.scale = scale;
  options.portals = false;
  options.background = Qt::black;
  options.cursor = Qt::magenta;
  WaylandSession session;
  START_SESSION(session, options);

  for (const QPointF logical : points) {
    const QPoint expected(int(logical.x() * scale), int(logical.y() * scale));
    if (bySway) {
      QVERIFY(session
                  .swaymsg({u"seat"_s, u"-"_s, u"cursor"_s, u"set"_s, QString::number(logical.x()),
                            QString::number(logical.y())})
                  .ok());
    } else {
      QVERIFY2(session.movePointer(logical), qPrintable(session.errorText()));
    }
    QImage shot;
    std::vector<QPoint> lit;
    QImage black(physical, QImage::Format_RGB32);
    black.fill(Qt::black);
    // The cursor is one pixel at its hot spot, nothing else on the screen.
    waitFor([&] {
      shot = session.capture();
      lit = differences(shot, black);
      return lit.size() == 1 && lit.front() == expected;
    });
    QVERIFY2(lit.size() == 1, qPrintable(describe(lit)));
    QCOMPARE(lit.front(), expected);
    QCOMPARE(shot.pixelColor(expected), QColor(Qt::magenta));
  }
}

void TestWaylandSession::xClientsGetPointerAndKeys() {
  WaylandSession::Options options;
  options.size = QSize(640, 480);
  options.portals = false;
  WaylandSession session;
  START_SESSION(session, options);
  const QString display = session.xwaylandDisplay();
  QVERIFY2(!display.isEmpty(), qPrintable(session.errorText()));
  QVERIFY(QRegularExpression(u"^:\\d+$"_s).match(display).hasMatch());
  QCOMPARE(session.environment().value(u"DISPLAY"_s), display);
  QVERIFY(session.xdotool({u"getmouselocation"_s}).ok());

  // An X window, which sway tiles over the whole output.
  QProcess xev;
  QVERIFY(session.startAsUser(xev, u"xev"_s, {u"-name"_s, u"events"_s}));
  const QJsonObject window = session.waitForWindow(u"events"_s);
  QVERIFY2(!window.isEmpty(), xev.readAllStandardError().constData());
  QCOMPARE(window.value(u"shell"_s).toString(), u"xwayland"_s);
  QByteArray events;
  const auto seen = [&](const QByteArray& text) {
    return waitFor([&] {
      events += xev.readAllStandardOutput();
      return events.contains(text);
    });
  };

  // Drawn, and so selecting the pointer's events, before the click: once, under the whole
  // suite's load, a click right after the window showed in sway's tree brought no ButtonPress.
  QVERIFY2(seen("Expose"), events.right(500).constData());
  QVERIFY(session.click(QPointF(123, 234)));
  QVERIFY2(seen("root:(123,234)"), events.right(500).constData());
  QVERIFY(seen("ButtonPress"));
  QVERIFY(seen("ButtonRelease"));
  QVERIFY(session.xdotool({u"getmouselocation"_s}).out.startsWith("x:123 y:234 "));

  // Native typing replaces Xwayland's keymap; xdotool must still type its own keys.
  QVERIFY2(session.key(u"q"_s), qPrintable(session.errorText()));
  QVERIFY2(seen("(keysym 0x71, q)"), events.right(500).constData());
  events.clear();
  QVERIFY(session.xdotool({u"key"_s, u"z"_s}).ok());
  QVERIFY2(seen("(keysym 0x7a, z)"), events.right(500).constData());
  QVERIFY(session.typeText(u"ab"_s));
  QVERIFY(seen("(keysym 0x62, b)"));
  events.clear();
  QVERIFY(session.xdotool({u"key"_s, u"shift+x"_s}).ok());
  QVERIFY2(seen("(keysym 0x58, X)"), events.right(500).constData());
  session.stop();
  QVERIFY(xev.waitForFinished(1000));
}

void TestWaylandSession::xwaylandIsKnownAsXwayland_data() {
  QTest::addColumn<int>("outputs");
  QTest::newRow("one screen") << 1;
  QTest::newRow("two screens") << 2;
}

// The program reads no screen through Xwayland, which is rootless; it must know it for what it
// is, whatever the version names its outputs.
void TestWaylandSession::xwaylandIsKnownAsXwayland() {
  QFETCH(int, outputs);
  WaylandSession::Options options;
  options.size = QSize(640, 480);
  options.outputs = outputs;
  options.portals = false;
  WaylandSession session;
  START_SESSION(session, options);
  QVERIFY2(!session.xwaylandDisplay().isEmpty(), qPrintable(session.errorText()));
  const WaylandSession::Result kind = session.runAsUser(QStringLiteral(TINTORA_X11_KIND), {});
  QVERIFY2(kind.ok(), kind.err.constData());
  const QList<QByteArray> lines = kind.out.trimmed().split('\n');
  QCOMPARE(lines.size(), 2 + outputs);
  QVERIFY2(lines.front() == "xwayland", kind.out.constData());
}

void TestWaylandSession::stopLeavesNothingBehind_data() {
  QTest::addColumn<bool>("byDestructor");
  QTest::newRow("stop") << false;
  QTest::newRow("destructor") << true;
}

void TestWaylandSession::stopLeavesNothingBehind() {
  QFETCH(bool, byDestructor);
  auto session = std::make_unique<WaylandSession>();
  START_SESSION(*session, WaylandSession::Options());
  const QString folder = session->folder();
  const QString runtime = session->runtimeFolder();
  QVERIFY(!session->xwaylandDisplay().isEmpty());
  // A client that ignores SIGTERM, and one the bus starts on demand.
  QProcess stubborn;
  QVERIFY(session->startAsUser(stubborn, u"sh"_s, {u"-c"_s, u"trap '' TERM; sleep 600"_s}));
  QVERIFY(session
              ->runAsUser(u"dbus-send"_s, {u"--session"_s, u"--print-reply"_s,
                                           u"--dest=org.freedesktop.impl.portal.PermissionStore"_s,
                                           u"/org/freedesktop/impl/portal/PermissionStore"_s,
                                           u"org.freedesktop.DBus.Peer.Ping"_s})
              .ok());

  const std::vector<pid_t> before = sessionProcesses(runtime);
  QStringList names;
  for (const pid_t pid : before) names << commandOf(pid);
  for (const QString& name : {u"sway"_s, u"Xwayland"_s, u"dbus-daemon"_s, u"pipewire"_s,
                              u"xdg-desktop-por"_s, u"xdg-permission-"_s, u"wl_pointer_move"_s}) {
    QVERIFY2(names.contains(name), qPrintable(names.join(u' ')));
  }
  if (geteuid() == 0) {
    QCOMPARE(session->runAsUser(u"id"_s, {u"-u"_s}).out.trimmed(), "65534");
  }

  if (byDestructor) {
    session.reset();
  } else {
    session->stop();
    QVERIFY(!session->isRunning());
  }
  QVERIFY(stubborn.waitForFinished(1000));
  std::vector<pid_t> left;
  QVERIFY(waitFor([&] {
    left = sessionProcesses(runtime);
    return left.empty();
  }));
  for (const pid_t pid : before)
    QVERIFY2(waitFor([&] { return !running(pid); }), qPrintable(commandOf(pid)));
  QVERIFY(!QFileInfo::exists(folder));
}

void TestWaylandSession::privateFilesAreCopiedForTheUser() {
  if (geteuid() != 0) QSKIP("the session's user is this process's own");
  WaylandSession::Options options;
  options.portals = false;
  WaylandSession session;
  START_SESSION(session, options);
  // A temporary folder is its owner's alone, as the files of a build in a private home are.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString file = dir.filePath(u"words.txt"_s);
  QFile words(file);
  QVERIFY(words.open(QIODevice::WriteOnly) && words.write("hello\n") == 6);
  words.close();
  QVERIFY(!session.runAsUser(u"cat"_s, {file}).ok());

  const QString readable = session.readableByUser(file);
  QVERIFY(readable.startsWith(session.folder()));
  const WaylandSession::Result result = session.runAsUser(u"cat"_s, {readable});
  QVERIFY2(result.ok(), result.err.constData());
  QCOMPARE(result.out, "hello\n");
  // What the user reaches already stays where it is.
  QCOMPARE(session.readableByUser(u"/etc/passwd"_s), u"/etc/passwd"_s);
}

void TestWaylandSession::missingSwayIsAReasonToSkip() {
  QTemporaryDir empty;
  QVERIFY(empty.isValid());
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(empty.path()));
  WaylandSession session;
  const bool started = session.start(WaylandSession::Options());
  qputenv("PATH", path);
  QVERIFY(!started);
  QVERIFY2(session.whyUnavailable().contains(u"sway is not installed"_s),
           qPrintable(session.whyUnavailable()));
  QVERIFY(!session.isRunning());
}

void TestWaylandSession::badOptionsAreRefused_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<double>("scale");
  QTest::addColumn<QString>("picture");
  QTest::addColumn<QString>("error");
  QTest::newRow("no size") << QSize(0, 480) << 1.0 << QString() << u"positive size"_s;
  QTest::newRow("zero scale") << QSize(640, 480) << 0.0 << QString() << u"positive size"_s;
  QTest::newRow("missing picture")
      << QSize(640, 480) << 1.0 << u"/nonexistent/picture.png"_s << u"/nonexistent/picture.png"_s;
}

void TestWaylandSession::badOptionsAreRefused() {
  QFETCH(QSize, size);
  QFETCH(double, scale);
  QFETCH(QString, picture);
  QFETCH(QString, error);
  WaylandSession::Options options;
  options.size = size;
  options.scale = scale;
  options.picture = picture;
  options.portals = false;
  WaylandSession session;
  if (session.start(options)) QFAIL("a session with bad options started");
  if (!session.whyUnavailable().isEmpty()) QSKIP(qPrintable(session.whyUnavailable()));
  QVERIFY2(session.errorText().contains(error), qPrintable(session.errorText()));
  QVERIFY(!session.isRunning());
  QVERIFY(session.folder().isEmpty());
  QVERIFY(session.capture().isNull());
  QVERIFY(!session.movePointer(QPointF(1, 1)));
}

QTEST_GUILESS_MAIN(TestWaylandSession)
#include "tst_waylandsession.moc"
