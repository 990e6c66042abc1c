// The screen picker over the live desktop of headless sway, through Xwayland and natively, at
// scales 1, 2 and 1.5: the program captures the desktop through wlroots' screencopy under
// transparent windows of its own rather than taking the portal's still. The first grab is of a
// picture whose every pixel differs, read exactly as grim reads the output there; the background
// then changes to a solid colour while the picker runs, which the next grab a few polls later
// holds. The grab list saved through Alt+S holds both exactly, and Esc ends the captures at once.
// With two screens, the second screen's window lies over it and picks there exactly. A pointer
// whose first place over the windows is on the picker is read there and moves the picker away.

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#include "CoordinatePicture.h"
#include "PickerExpectations.h"
#include "TintoraProgram.h"
#include "WaylandSession.h"

using namespace Qt::StringLiterals;

namespace {

const QColor kSecondBackground(0xa0, 0x3c, 0x0f);
const QString kLiveTitle = u"Tintora 屏幕取色"_s;
// A screencopy request on the program's connection, as WAYLAND_DEBUG logs it: the interface, then
// "@id" (libwayland 1.21) or "#id" (1.23).
const QByteArray kCaptureRequest = "zwlr_screencopy_manager_v1";
const QByteArray kCaptureRegion = ".capture_output_region(";
const QByteArray kManagerDestroy = ".destroy()";
// The program binding the compositor's screencopy, which its connection does at the first pick.
const QRegularExpression kManagerBound(uR"(\.bind\(\d+, "zwlr_screencopy_manager_v1")"_s);

// Where the next screencopy manager's request is logged, from the index on; -1 for none.
qsizetype requestAt(const QByteArray& log, qsizetype from) {
  for (qsizetype at = log.indexOf(kCaptureRequest, from); at >= 0;
       at = log.indexOf(kCaptureRequest, at + 1)) {
    const qsizetype after = at + kCaptureRequest.size();
    if (after < log.size() && (log[after] == '@' || log[after] == '#')) return at;
  }
  return -1;
}

qsizetype lastRequestAt(const QByteArray& log) {
  qsizetype last = -1;
  for (qsizetype at = requestAt(log, 0); at >= 0; at = requestAt(log, at + 1)) last = at;
  return last;
}

// The screencopy requests of the log from the index on: captures, or the manager's destroy.
qsizetype captureRequests(const QByteArray& log, const QByteArray& request = kCaptureRegion,
                          qsizetype from = 0) {
  qsizetype count = 0;
  for (qsizetype at = requestAt(log, from); at >= 0; at = requestAt(log, at + 1)) {
    const qsizetype end = log.indexOf('\n', at);
    if (log.mid(at, end < 0 ? -1 : end - at).contains(request)) ++count;
  }
  return count;
}

}  // namespace

class TestWaylandLive : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cleanupTestCase() { m_session.reset(); }
  void followsTheLiveDesktop_data();
  void followsTheLiveDesktop();
  void picksFromTheCommandLine_data();
  void picksFromTheCommandLine();
  void picksOnTheSecondScreen_data();
  void picksOnTheSecondScreen();
  void readsAFirstPointerOnThePicker_data();
  void readsAFirstPointerOnThePicker();

 private:
  bool startSession(double scale, int outputs = 1);
  // A background of one colour, once it shows at the physical pixel.
  bool showColour(QColor colour, QPoint physical);
  // The pointer to the point in two steps, as a mouse moves, and F2: tintora --pick prints the
  // colour shown there and exits.
  void picksWithF2(TintoraProgram& program, QPoint point, const QColor& shown);
  // The picture back as the background, once it shows: its colour at the physical pixel.
  QColor showPicture(QPoint physical);

  std::unique_ptr<WaylandSession> m_session;
  QTemporaryDir m_pictureDir;
  double m_scale = 0;
  int m_outputs = 0;
  QString m_sessionError;
};

bool TestWaylandLive::startSession(double scale, int outputs) {
  if (m_session && m_session->isRunning() && m_scale == scale && m_outputs == outputs) return true;
  m_session = std::make_unique<WaylandSession>();
  m_scale = scale;
  m_outputs = outputs;
  WaylandSession::Options options;
  options.scale = scale;
  options.outputs = outputs;
  if (scale == 1.5) options.size = QSize(1440, 810);
  options.picture = m_pictureDir.filePath(u"coordinates.png"_s);
  if (!coordinatePicture(options.size).save(options.picture)) {
    m_sessionError = u"cannot write "_s + options.picture;
    return false;
  }
  // The live pick asks nothing of the portals: a pick that fell back to them fails here.
  options.portals = false;
  if (!m_session->start(options)) {
    m_sessionError = u"the session does not start: "_s + m_session->errorText();
    return false;
  }
  return true;
}

QColor TestWaylandLive::showPicture(QPoint physical) {
  // The session's copy of it, which its user can read.
  const QString picture = m_session->folder() + u"/background.png"_s;
  if (!m_session->swaymsg({u"output"_s, u"*"_s, u"bg"_s, picture, u"fill"_s}).ok()) return {};
  for (QElapsedTimer timer; !timer.isValid() || timer.elapsed() < kWindowTimeoutMs;) {
    if (!timer.isValid()) timer.start();
    const QImage shot = m_session->capture();
    // At 1.5 the picture is scaled, its pixels near the coordinates rather than equal to them.
    const QColor shown = shot.rect().contains(physical) ? shot.pixelColor(physical) : QColor();
    const QColor wanted = coordinateColour(physical);
    if (shown.isValid() && shown != kSecondBackground &&
        std::abs(shown.red() - wanted.red()) <= 3 && std::abs(shown.green() - wanted.green()) <= 3)
      return shown;
    QTest::qWait(50);
  }
  return {};
}

bool TestWaylandLive::showColour(QColor colour, QPoint physical) {
  // A picture of that colour rather than sway's solid_color, which sway 1.10 (pixman) draws at a
  // fractional scale about half as bright, and unevenly.
  QImage plain(64, 64, QImage::Format_RGB32);
  plain.fill(colour);
  const QString file = m_pictureDir.filePath(u"plain.png"_s);
  if (!plain.save(file)) return false;
  const QString picture = m_session->readableByUser(file);
  if (!m_session->swaymsg({u"output"_s, u"*"_s, u"bg"_s, picture, u"fill"_s}).ok()) return false;
  for (QElapsedTimer timer; !timer.isValid() || timer.elapsed() < kWindowTimeoutMs;) {
    if (!timer.isValid()) timer.start();
    const QImage shot = m_session->capture();
    if (shot.rect().contains(physical) && shot.pixelColor(physical) == colour) return true;
    QTest::qWait(50);
  }
  return false;
}

void TestWaylandLive::picksWithF2(TintoraProgram& program, QPoint point, const QColor& shown) {
  QVERIFY(m_session->movePointer(point - QPoint(1, 1)));
  QVERIFY(m_session->movePointer(point));
  QTest::qWait(kPollsMs);
  QVERIFY(program.press(u"F2"_s));
  const int exitCode = program.waitForExit();
  QVERIFY2(exitCode == 0, program.errors().constData());
  QCOMPARE(program.output(), shown.name().toUpper().toLatin1() + '\n');
}

void TestWaylandLive::followsTheLiveDesktop_data() {
  QTest::addColumn<bool>("native");
  QTest::addColumn<double>("scale");
  QTest::addColumn<QPointF>("point");  // logical, away from the picker's first place
  QTest::newRow("Xwayland") << false << 1.0 << QPointF(900, 500);
  QTest::newRow("native") << true << 1.0 << QPointF(1001, 603);
  QTest::newRow("scale 2, Xwayland") << false << 2.0 << QPointF(451, 251);
  QTest::newRow("scale 2, native") << true << 2.0 << QPointF(500.5, 300.5);
  // 960x540 logical, whole as the scale of the windows' pixels assumes.
  QTest::newRow("scale 1.5, Xwayland") << false << 1.5 << QPointF(701, 401);
  QTest::newRow("scale 1.5, native") << true << 1.5 << QPointF(700.5, 400.5);
}

void TestWaylandLive::followsTheLiveDesktop() {
  QFETCH(bool, native);
  QFETCH(double, scale);
  QFETCH(QPointF, point);
  if (!startSession(scale)) {
    if (!m_session->whyUnavailable().isEmpty()) QSKIP(qPrintable(m_session->whyUnavailable()));
    QFAIL(qPrintable(m_sessionError));
  }
  WaylandSession& session = *m_session;
  const QPoint physical(int(std::floor(point.x() * scale)), int(std::floor(point.y() * scale)));
  const QColor first = showPicture(physical);
  QVERIFY2(first.isValid(), "the picture does not show");

  TintoraProgram program(session, native, QStringLiteral(TINTORA_BINARY));
  // The program's own requests, to tell when it captures.
  program.setEnvironment(u"WAYLAND_DEBUG"_s, u"client"_s);
  QVERIFY2(program.start(), qPrintable(session.errorText()));
  QTRY_VERIFY_WITH_TIMEOUT(program.window(TintoraProgram::kMainTitle), kWindowTimeoutMs);
  QTest::qWait(kPollsMs);
  // Nothing of it runs before the pick.
  QByteArray log = program.errors();
  QVERIFY(!kManagerBound.match(QString::fromUtf8(log)).hasMatch());
  QVERIFY(program.press(u"e"_s, {u"ctrl"_s}));

  // Over the live desktop: a window of the screen's size, no full-screen still.
  std::optional<AppWindow> live;
  QTRY_VERIFY2_WITH_TIMEOUT((live = program.window(kLiveTitle)), "no live window",
                            kWindowTimeoutMs);
  QCOMPARE(live->rect, QRect(QPoint(0, 0), session.capture().size() / scale));
  QVERIFY(!program.still());
  // The picker is drawn on its own background over the transparent window.
  QTRY_VERIFY_WITH_TIMEOUT(!pickerArea(session.capture(), scale).isEmpty(), kWindowTimeoutMs);
  QTRY_VERIFY_WITH_TIMEOUT(!program.window(TintoraProgram::kMainTitle), kWindowTimeoutMs);
  // In two steps, as a mouse moves: the window hears of the pointer from the motion.
  QVERIFY(session.movePointer(point - QPointF(1, 1)));
  QVERIFY(session.movePointer(point));
  // The picker is drawn beside the pointer, the desktop shows through the window under it.
  QTest::qWait(kPollsMs);
  QCOMPARE(session.capture().pixelColor(physical), first);
  QVERIFY(program.press(u"F2"_s));
  QTest::qWait(kPollsMs);

  QVERIFY2(showColour(kSecondBackground, physical), "the second background does not show");
  QTest::qWait(kPollsMs);
  QVERIFY(program.press(u"F2"_s));
  QTest::qWait(kPollsMs);

  // The dialog comes up above the live window; the pointer focuses it.
  QVERIFY(program.press(u"s"_s, {u"alt"_s}));
  std::optional<AppWindow> dialog;
  QTRY_VERIFY_WITH_TIMEOUT((dialog = program.window(u"Save As"_s)), kWindowTimeoutMs);
  QVERIFY(session.movePointer(QRectF(dialog->rect).center()));
  QTRY_VERIFY_WITH_TIMEOUT(program.window(u"Save As"_s).value_or(AppWindow()).focused,
                           kWindowTimeoutMs);
  QTest::qWait(kPollsMs);
  const QString saved = session.folder() + u"/home/live.txt"_s;
  QFile::remove(saved);
  QVERIFY(program.type(u"live.txt"_s));
  QVERIFY(program.press(u"Return"_s));
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved) && !program.window(u"Save As"_s), kWindowTimeoutMs);
  QFile file(saved);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(file.readAll()),
           u"(1) "_s + grabEntry(physical, first) + u"\r\n(2) "_s +
               grabEntry(physical, kSecondBackground) + u"\r\n"_s);

  // Back over the live window, where the grabs were, in two steps; then Esc ends the pick, and
  // with it the captures.
  QVERIFY(session.movePointer(point - QPointF(1, 1)));
  QVERIFY(session.movePointer(point));
  QTest::qWait(kPollsMs);
  QVERIFY(program.press(u"Escape"_s));
  QTRY_VERIFY_WITH_TIMEOUT(
      program.window(TintoraProgram::kMainTitle) && !program.window(kLiveTitle), kWindowTimeoutMs);
  QTest::qWait(4 * kPollsMs);
  log += program.errors();
  QVERIFY(kManagerBound.match(QString::fromUtf8(log)).hasMatch());
  QVERIFY2(captureRequests(log) > 0, "no screencopy capture was asked for");
  // The connection's screencopy ends with the pick, and no capture follows.
  const qsizetype ended = lastRequestAt(log);
  QVERIFY(ended >= 0);
  QCOMPARE(captureRequests(log, kManagerDestroy, ended), 1);
  QCOMPARE(captureRequests(log, kCaptureRegion, ended), 0);
  QVERIFY(program.close());
  QVERIFY2(!log.contains("screen capture:"), log.right(2000).constData());
}

void TestWaylandLive::picksFromTheCommandLine_data() {
  QTest::addColumn<bool>("native");
  QTest::newRow("Xwayland") << false;
  QTest::newRow("native") << true;
}

// tintora --pick over the live desktop: the colour under the pointer printed, nothing kept.
void TestWaylandLive::picksFromTheCommandLine() {
  QFETCH(bool, native);
  if (!startSession(1.0)) {
    if (!m_session->whyUnavailable().isEmpty()) QSKIP(qPrintable(m_session->whyUnavailable()));
    QFAIL(qPrintable(m_sessionError));
  }
  WaylandSession& session = *m_session;
  const QPoint point(903, 507);
  const QColor shown = showPicture(point);
  QVERIFY2(shown.isValid(), "the picture does not show");
  TintoraProgram program(session, native, QStringLiteral(TINTORA_BINARY));
  program.expectExitCode();
  QVERIFY2(program.start({u"--pick"_s}), qPrintable(session.errorText()));
  QTRY_VERIFY2_WITH_TIMEOUT(program.window(kLiveTitle), "no live window", kWindowTimeoutMs);
  QTRY_VERIFY_WITH_TIMEOUT(!pickerArea(session.capture(), 1).isEmpty(), kWindowTimeoutMs);
  picksWithF2(program, point, shown);
  if (QTest::currentTestFailed()) return;
  QVERIFY(!QFile::exists(program.settingsFile()));
}

void TestWaylandLive::picksOnTheSecondScreen_data() {
  QTest::addColumn<bool>("native");
  QTest::addColumn<double>("scale");
  QTest::newRow("Xwayland") << false << 1.0;
  QTest::newRow("native") << true << 1.0;
  QTest::newRow("scale 2, native") << true << 2.0;
}

// Two screens side by side: sway puts every new window on the focused one, and the program puts
// its second live window over the second screen, where the pointer then picks exactly.
void TestWaylandLive::picksOnTheSecondScreen() {
  QFETCH(bool, native);
  QFETCH(double, scale);
  if (!startSession(scale, 2)) {
    if (!m_session->whyUnavailable().isEmpty()) QSKIP(qPrintable(m_session->whyUnavailable()));
    QFAIL(qPrintable(m_sessionError));
  }
  WaylandSession& session = *m_session;
  const QSize physicalOutput(1280, 720);
  QCOMPARE(session.capture().size(), QSize(2 * physicalOutput.width(), physicalOutput.height()));
  const QSize output = physicalOutput / scale;
  const QPoint point(output.width() + 451, 251);
  const QColor shown = showPicture(point * scale);
  QVERIFY2(shown.isValid(), "the picture does not show");
  // The pick starts with the pointer on the second screen, where sway then puts every new window.
  QVERIFY(session.movePointer(point));
  TintoraProgram program(session, native, QStringLiteral(TINTORA_BINARY));
  program.expectExitCode();
  QVERIFY2(program.start({u"--pick"_s}), qPrintable(session.errorText()));
  QTRY_VERIFY2_WITH_TIMEOUT(program.window(kLiveTitle + u" 2"_s).value_or(AppWindow()).rect ==
                                QRect(QPoint(output.width(), 0), output),
                            "the second live window is not over the second screen",
                            kWindowTimeoutMs);
  // Each window is moved once sway shows it, so the first may come to its place a little later.
  QTRY_COMPARE_WITH_TIMEOUT(program.window(kLiveTitle + u" 1"_s).value_or(AppWindow()).rect,
                            QRect(QPoint(0, 0), output), kWindowTimeoutMs);
  // sway's tree has the places at once, its input a frame or two later.
  QTest::qWait(kPollsMs);
  // From the first screen's window onto the second's, as a mouse goes, then to the point.
  QVERIFY(session.movePointer(QPoint(451, 251)));
  QVERIFY(session.movePointer(point - QPoint(8, 8)));
  QTest::qWait(kPollsMs);
  picksWithF2(program, point, shown);
  if (QTest::currentTestFailed()) return;
  QVERIFY2(!program.errors().contains("screen capture:"), program.errors().constData());
}

void TestWaylandLive::readsAFirstPointerOnThePicker_data() {
  QTest::addColumn<bool>("native");
  // Whether the pointer goes there as soon as Ctrl+E is pressed, before the windows show, or
  // once the picker is drawn.
  QTest::addColumn<bool>("atOnce");
  QTest::newRow("once drawn, Xwayland") << false << false;
  QTest::newRow("once drawn, native") << true << false;
  QTest::newRow("at once, Xwayland") << false << true;
  QTest::newRow("at once, native") << true << true;
}

// A pointer whose first place over the live windows is on the picker, warped there straight
// after the pick starts with no motion on the way, is read there, and the picker moves out of its
// way: the colour handed to the main window is the one under it.
void TestWaylandLive::readsAFirstPointerOnThePicker() {
  QFETCH(bool, native);
  QFETCH(bool, atOnce);
  if (!startSession(1.0)) {
    if (!m_session->whyUnavailable().isEmpty()) QSKIP(qPrintable(m_session->whyUnavailable()));
    QFAIL(qPrintable(m_sessionError));
  }
  WaylandSession& session = *m_session;
  // Inside the picker's first place, at the live window's top left.
  const QPoint firstPlace(180, 90);
  QVERIFY2(showPicture(firstPlace).isValid(), "the picture does not show");
  // Resting away from where the picker shows, and from the main window.
  QVERIFY(session.movePointer(QPointF(640, 600)));
  TintoraProgram program(session, native, QStringLiteral(TINTORA_BINARY));
  QVERIFY2(program.start(), qPrintable(session.errorText()));
  QTRY_VERIFY_WITH_TIMEOUT(program.window(TintoraProgram::kMainTitle), kWindowTimeoutMs);
  QVERIFY(program.press(u"e"_s, {u"ctrl"_s}));
  if (atOnce) QVERIFY(session.movePointer(firstPlace));
  QRect place;
  QTRY_VERIFY_WITH_TIMEOUT(!(place = pickerArea(session.capture(), 1)).isEmpty(), kWindowTimeoutMs);
  QPoint onIt = firstPlace;
  if (!atOnce) {
    // Where it is drawn, once its window has heard of the resting pointer.
    QTest::qWait(kPollsMs);
    place = pickerArea(session.capture(), 1);
    onIt = place.center();
    QVERIFY(session.movePointer(onIt));
  }
  QTRY_VERIFY2_WITH_TIMEOUT(
      !(place = pickerArea(session.capture(), 1)).isEmpty() && !place.contains(onIt),
      qPrintable(u"the picker stays under (%1, %2)"_s.arg(onIt.x()).arg(onIt.y())),
      kWindowTimeoutMs);
  QTest::qWait(kPollsMs);
  QVERIFY(program.press(u"Escape"_s));
  QTRY_VERIFY_WITH_TIMEOUT(
      program.window(TintoraProgram::kMainTitle) && !program.window(kLiveTitle), kWindowTimeoutMs);
  QVERIFY(program.close());
  const QColor under = coordinateColour(onIt);
  QCOMPARE(program.settings(), u"[common]\nR=%1\nG=%2\nB=%3\nopp=0\nTop=0\n"_s.arg(under.red())
                                   .arg(under.green())
                                   .arg(under.blue())
                                   .toUtf8());
}

QTEST_GUILESS_MAIN(TestWaylandLive)
#include "tst_waylandlive.moc"
