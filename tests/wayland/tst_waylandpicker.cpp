// The screen picker end to end on a real compositor: the program, through Xwayland and natively on
// headless sway, kept to the portal's way (the live one is tst_waylandlive's), takes a still of
// the desktop from the portal, draws the picker inside it and picks the still's pixel under the
// pointer, in physical pixels at integer and fractional scales, also where the picker first
// showed, which moves out of the pointer's way; the grab list saved through Alt+S and setting.ini
// after the close hold what was picked. Where the live way cannot connect, the still is taken,
// with the reason logged. Always on top says that it cannot where the window system keeps no
// window on top.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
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

const QColor kSolidBackground(0x12, 0x34, 0x56);

QPoint physicalOf(QPointF logical, double scale) {
  return QPoint(int(std::floor(logical.x() * scale)), int(std::floor(logical.y() * scale)));
}

QRect physicalOf(QRect logical, double scale) {
  return QRect(physicalOf(logical.topLeft(), scale),
               physicalOf(logical.bottomRight() + QPoint(1, 1), scale) - QPoint(1, 1));
}

QByteArray settingsHolding(QColor colour) {
  return u"[common]\nR=%1\nG=%2\nB=%3\nopp=0\nTop=0\n"_s.arg(colour.red())
      .arg(colour.green())
      .arg(colour.blue())
      .toUtf8();
}

// The share of the area's pixels that differ from those of the picture before.
double changedShare(const QImage& before, const QImage& after, QRect area) {
  const QRect inside = area & before.rect() & after.rect();
  if (inside.isEmpty()) return 0;
  qint64 changed = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x)
      changed += before.pixel(x, y) != after.pixel(x, y);
  }
  return double(changed) / (qint64(inside.width()) * inside.height());
}

// The rows of a test run once through Xwayland and once natively.
void throughXwaylandAndNatively() {
  QTest::addColumn<bool>("native");
  QTest::newRow("Xwayland") << false;
  QTest::newRow("native") << true;
}

}  // namespace

class TestWaylandPicker : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cleanupTestCase() { m_session.reset(); }
  // First, on the output of the solid-colour picks that follow.
  void alwaysOnTopOnlyWhereKept_data();
  void alwaysOnTopOnlyWhereKept();
  void picksFromTheStill_data();
  void picksFromTheStill();
  void staysWhenReachedWithCtrl_data();
  void staysWhenReachedWithCtrl();
  void picksFromTheCommandLine_data();
  void picksFromTheCommandLine();
  void stillWhereNoCapture();

 private:
  // Rows of one output share a session, which takes seconds to start. The desktop's picture is
  // taken once it shows the whole background.
  bool startSession(double scale, QSize size, bool picture);

  std::unique_ptr<WaylandSession> m_session;
  std::unique_ptr<QTemporaryDir> m_pictureDir;
  double m_scale = 0;
  QSize m_size;
  bool m_picture = false;
  QImage m_desktop;
  QString m_sessionError;
};

// Starts the session or skips the test where sway cannot run at all.
#define START_SESSION(scale, size, picture)                                                       \
  do {                                                                                            \
    if (!startSession(scale, size, picture)) {                                                    \
      if (!m_session->whyUnavailable().isEmpty()) QSKIP(qPrintable(m_session->whyUnavailable())); \
      QFAIL(qPrintable(m_sessionError));                                                          \
    }                                                                                             \
  } while (false)

bool TestWaylandPicker::startSession(double scale, QSize size, bool picture) {
  if (m_session && m_session->isRunning() && m_scale == scale && m_size == size &&
      m_picture == picture)
    return true;
  m_session = std::make_unique<WaylandSession>();
  m_scale = scale;
  m_size = size;
  m_picture = picture;
  WaylandSession::Options options;
  options.scale = scale;
  options.size = size;
  options.background = kSolidBackground;
  if (picture) {
    m_pictureDir = std::make_unique<QTemporaryDir>();
    options.picture = m_pictureDir->filePath(u"coordinates.png"_s);
    if (!coordinatePicture(size).save(options.picture)) {
      m_sessionError = u"cannot write "_s + options.picture;
      return false;
    }
  }
  if (!m_session->start(options)) {
    m_sessionError = u"the session does not start: "_s + m_session->errorText();
    return false;
  }
  // The background is drawn by a client of its own, a moment after the output comes up. At a
  // fractional scale it is drawn at the next whole one and scaled down, so its pixels are near
  // those of the picture, not equal.
  constexpr int kNear = 3;
  // A place in the middle, away from where the coordinates wrap.
  const QPoint probe(700, 400);
  const QColor wanted = picture ? coordinateColour(probe) : kSolidBackground;
  for (QElapsedTimer timer; !timer.isValid() || timer.elapsed() < kWindowTimeoutMs;) {
    if (!timer.isValid()) timer.start();
    m_desktop = m_session->capture();
    const QColor shown = m_desktop.size() == size ? m_desktop.pixelColor(probe) : QColor();
    if (shown.isValid() && std::abs(shown.red() - wanted.red()) <= kNear &&
        std::abs(shown.green() - wanted.green()) <= kNear &&
        std::abs(shown.blue() - wanted.blue()) <= kNear)
      return true;
    QTest::qWait(kPollsMs);
  }
  m_sessionError = u"the background does not show: "_s + m_session->errorText();
  m_session->stop();
  return false;
}

void TestWaylandPicker::picksFromTheStill_data() {
  QTest::addColumn<bool>("native");
  QTest::addColumn<double>("scale");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("picture");
  // Logical points at the output's edges, picked after the one under the picker's first place.
  // X clients see whole logical pixels only; native windows see halves, which are physical pixels
  // of their own at scale 2.
  QTest::addColumn<QList<QPointF>>("points");
  // Whether the still on the screen shows every physical pixel as the desktop did: not where
  // the window is scaled by the compositor (Xwayland's, and Qt's at fractional scales).
  QTest::addColumn<bool>("exactStill");
  QTest::addColumn<bool>("saveGrabs");

  const QSize small(1280, 720);
  QTest::newRow("solid colour, Xwayland")
      << false << 1.0 << small << false << QList<QPointF>{{40, 30}} << true << false;
  QTest::newRow("solid colour, native")
      << true << 1.0 << small << false << QList<QPointF>{{1270.5, 700.5}} << true << false;
  QTest::newRow("scale 2, Xwayland")
      << false << 2.0 << small << true << QList<QPointF>{{3, 5}, {637, 9}, {11, 358}, {639, 359}}
      << false << true;
  QTest::newRow("scale 2, native")
      << true << 2.0 << small << true
      << QList<QPointF>{{3.5, 5}, {637, 9.5}, {11.5, 358.5}, {639.5, 359.5}} << true << true;
  // 960x540 logical: the output's logical size is whole, as the still's scale assumes.
  const QSize fractional(1440, 810);
  QTest::newRow("scale 1.5, Xwayland")
      << false << 1.5 << fractional << true
      << QList<QPointF>{{3, 5}, {957, 9}, {11, 538}, {959, 539}} << false << true;
  QTest::newRow("scale 1.5, native")
      << true << 1.5 << fractional << true
      << QList<QPointF>{{3.5, 5}, {957.5, 9.5}, {11, 538.5}, {959.5, 539.5}} << false << true;
}

void TestWaylandPicker::picksFromTheStill() {
  QFETCH(bool, native);
  QFETCH(double, scale);
  QFETCH(QSize, size);
  QFETCH(bool, picture);
  QFETCH(QList<QPointF>, points);
  QFETCH(bool, exactStill);
  QFETCH(bool, saveGrabs);
  START_SESSION(scale, size, picture);
  WaylandSession& session = *m_session;
  // What the desktop showed there before the program ran.
  const auto expectedColour = [&](QPoint physical) {
    return picture ? m_desktop.pixelColor(physical) : kSolidBackground;
  };

  TintoraProgram program(session, native, QStringLiteral(TINTORA_BINARY));
  program.setEnvironment(u"TINTORA_SCREEN"_s, u"portal"_s);
  QVERIFY2(program.start(), qPrintable(session.errorText()));
  QTRY_VERIFY_WITH_TIMEOUT(program.window(TintoraProgram::kMainTitle), kWindowTimeoutMs);
  QVERIFY(program.press(u"e"_s, {u"ctrl"_s}));

  // The still covers the output, with the picker drawn inside it: no window of its own, which the
  // desktop would place where it likes.
  QTRY_VERIFY2_WITH_TIMEOUT(program.still(), "no still shown", kWindowTimeoutMs);
  QCOMPARE(program.still()->rect.size(), size / scale);
  QVERIFY(!program.window(TintoraProgram::kMainTitle));
  QImage shot;
  QRect firstPlace;
  QTRY_VERIFY2_WITH_TIMEOUT(!(firstPlace = pickerArea(shot = session.capture(), scale)).isEmpty(),
                            "no picker drawn over the still", kWindowTimeoutMs);
  QCOMPARE(program.windows().size(), size_t(1));

  // First where the picker showed, then the given points: each time the picker is drawn, not over
  // the pointer, and the still shows the desktop there.
  QPointF under = QRectF(firstPlace).center() / scale;
  if (!native) under = QPointF(std::floor(under.x()), std::floor(under.y()));
  QVERIFY(firstPlace.contains(physicalOf(under, scale)));
  points.prepend(under);
  QStringList entries;
  for (const QPointF logical : points) {
    const QPoint physical = physicalOf(logical, scale);
    QVERIFY2(session.movePointer(logical), qPrintable(session.errorText()));
    QRect place;
    QTRY_VERIFY2_WITH_TIMEOUT(
        !(place = pickerArea(shot = session.capture(), scale)).isEmpty() &&
            !place.contains(physical),
        qPrintable(u"the picker hides (%1, %2)"_s.arg(logical.x()).arg(logical.y())),
        kWindowTimeoutMs);
    if (exactStill) QCOMPARE(shot.pixelColor(physical), expectedColour(physical));
    QTest::qWait(kPollsMs);
    QVERIFY(program.press(u"F2"_s));
    QTest::qWait(kPollsMs);
    entries << grabEntry(physical, expectedColour(physical));
  }

  if (saveGrabs) {
    // Rows of one session share its home: the list an earlier row saved must not pass for this
    // one's.
    const QString saved = session.folder() + u"/home/grabs.txt"_s;
    QFile::remove(saved);
    QVERIFY(!QFile::exists(saved));
    // The dialog comes up unfocused above the full-screen still and the picker in it; the pointer
    // focuses it.
    const QImage before = session.capture();
    QVERIFY(program.press(u"s"_s, {u"alt"_s}));
    std::optional<AppWindow> dialog;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = program.window(u"Save As"_s)), kWindowTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(
        changedShare(before, session.capture(), physicalOf(dialog->rect, scale)) > 0.8,
        "the dialog is not drawn above the still", kWindowTimeoutMs);
    QVERIFY(session.movePointer(QRectF(dialog->rect).center()));
    QTRY_VERIFY_WITH_TIMEOUT(program.window(u"Save As"_s).value_or(AppWindow()).focused,
                             kWindowTimeoutMs);
    QTest::qWait(kPollsMs);
    QVERIFY(program.type(u"grabs.txt"_s));
    QVERIFY(program.press(u"Return"_s));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved) && !program.window(u"Save As"_s),
                             kWindowTimeoutMs);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList numbered;
    for (qsizetype i = 0; i < entries.size(); ++i)
      numbered << u"(%1) "_s.arg(i + 1) + entries[i] + u"\r\n"_s;
    QCOMPARE(QString::fromUtf8(file.readAll()), numbered.join(QString()));
    // Back over the still, where the last pick was, for the hand-over below: in two steps, as a
    // mouse moves, since a native still misses the first motion after the dialog closes (it
    // hears of the pointer from its enter event, where the dialog was).
    QVERIFY(session.movePointer(points.last() - QPointF(1, 1)));
    QVERIFY(session.movePointer(points.last()));
    QTest::qWait(kPollsMs);
  }

  // Esc closes the still and the picker, and the main window holds the last colour.
  QVERIFY(program.press(u"Escape"_s));
  QTRY_VERIFY_WITH_TIMEOUT(program.window(TintoraProgram::kMainTitle) && !program.still(),
                           kWindowTimeoutMs);
  QCOMPARE(program.windows().size(), size_t(1));
  QVERIFY(program.close());
  QCOMPARE(program.settings(), settingsHolding(expectedColour(physicalOf(points.last(), scale))));
  // The screenshot's file was the program's to remove.
  QVERIFY(QDir(session.folder() + u"/tmp"_s).entryList({u"*.png"_s}).isEmpty());
  const QByteArray errors = program.errors();
  QVERIFY2(!errors.contains("QObject::connect"), errors.constData());
}

void TestWaylandPicker::staysWhenReachedWithCtrl_data() {
  throughXwaylandAndNatively();
}

// A pointer that comes onto the picker with Ctrl held finds it there, also for moves on it after
// Ctrl is released; away from it and back without Ctrl, it moves.
void TestWaylandPicker::staysWhenReachedWithCtrl() {
  QFETCH(bool, native);
  START_SESSION(1.0, QSize(1280, 720), false);
  WaylandSession& session = *m_session;
  TintoraProgram program(session, native, QStringLiteral(TINTORA_BINARY));
  program.setEnvironment(u"TINTORA_SCREEN"_s, u"portal"_s);
  QVERIFY2(program.start(), qPrintable(session.errorText()));
  QTRY_VERIFY_WITH_TIMEOUT(program.window(TintoraProgram::kMainTitle), kWindowTimeoutMs);
  const QPointF away(640, 600);
  QVERIFY(session.movePointer(away));
  QVERIFY(program.press(u"e"_s, {u"ctrl"_s}));
  QRect place;
  QTRY_VERIFY2_WITH_TIMEOUT(
      program.still() && !(place = pickerArea(session.capture(), 1)).isEmpty(),
      "no picker drawn over the still", kWindowTimeoutMs);
  QVERIFY(!place.contains(away.toPoint()));
  const QPointF onIt = QRectF(place).center();
  QVERIFY(program.holdingCtrl(
      [&] { return session.movePointer(onIt - QPointF(40, 0)) && session.movePointer(onIt); }));
  QTest::qWait(kPollsMs);
  QVERIFY(session.movePointer(onIt + QPointF(30, 20)));
  QTest::qWait(kPollsMs);
  QCOMPARE(pickerArea(session.capture(), 1), place);

  // Seen away first: X clients merge moves that come together.
  QVERIFY(session.movePointer(away));
  QTest::qWait(kPollsMs);
  QVERIFY(session.movePointer(onIt));
  QRect moved;
  QTRY_VERIFY_WITH_TIMEOUT(
      !(moved = pickerArea(session.capture(), 1)).isEmpty() && !moved.contains(onIt.toPoint()),
      kWindowTimeoutMs);
  QVERIFY(program.press(u"Escape"_s));
  QTRY_VERIFY_WITH_TIMEOUT(program.window(TintoraProgram::kMainTitle) && !program.still(),
                           kWindowTimeoutMs);
  QVERIFY(program.close());
}

void TestWaylandPicker::picksFromTheCommandLine_data() {
  QTest::addColumn<bool>("native");
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("printed");
  QTest::newRow("F2, hex, Xwayland")
      << false << QStringList{u"--pick"_s} << u"F2"_s << 0 << "#123456\n"_ba;
  QTest::newRow("Return, rgb, native") << true << QStringList{u"--pick"_s, u"--format"_s, u"rgb"_s}
                                       << u"Return"_s << 0 << "rgb(18, 52, 86)\n"_ba;
  QTest::newRow("Esc, native") << true << QStringList{u"--pick"_s} << u"Escape"_s << 1
                               << QByteArray();
}

// tintora --pick opens the picker alone, prints the colour taken and ends, and leaves no
// setting.ini behind.
void TestWaylandPicker::picksFromTheCommandLine() {
  QFETCH(bool, native);
  QFETCH(QStringList, args);
  QFETCH(QString, key);
  QFETCH(int, status);
  QFETCH(QByteArray, printed);
  START_SESSION(1.0, QSize(1280, 720), false);
  WaylandSession& session = *m_session;
  TintoraProgram program(session, native, QStringLiteral(TINTORA_BINARY));
  program.expectExitCode();
  QVERIFY(session.movePointer(QPointF(900, 500)));
  QVERIFY2(program.start(args), qPrintable(session.errorText()));
  QTRY_VERIFY2_WITH_TIMEOUT(!pickerArea(session.capture(), 1).isEmpty(), "no picker drawn",
                            kWindowTimeoutMs);
  QVERIFY(!program.window(TintoraProgram::kMainTitle));
  // A move after the picker is up, as a still's picker learns the pointer from moves.
  QVERIFY(session.movePointer(QPointF(910, 505)));
  QTest::qWait(kPollsMs);
  QVERIFY(program.press(key));
  const int exitCode = program.waitForExit();
  QVERIFY2(exitCode == status, program.errors().constData());
  QCOMPARE(program.output(), printed);
  QVERIFY(!QFile::exists(program.settingsFile()));
}

// Through Xwayland the live pick captures through a Wayland connection of its own; where that
// cannot be had, Ctrl+E takes the portal's still as before, and the log says why.
void TestWaylandPicker::stillWhereNoCapture() {
  START_SESSION(1.0, QSize(1280, 720), false);
  TintoraProgram program(*m_session, false, QStringLiteral(TINTORA_BINARY));
  program.setEnvironment(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
  program.setEnvironment(u"WAYLAND_DISPLAY"_s, u"wayland-none"_s);
  QVERIFY2(program.start(), qPrintable(m_session->errorText()));
  QTRY_VERIFY_WITH_TIMEOUT(program.window(TintoraProgram::kMainTitle), kWindowTimeoutMs);
  QVERIFY(program.press(u"e"_s, {u"ctrl"_s}));
  QTRY_VERIFY2_WITH_TIMEOUT(program.still(), "no still shown", kWindowTimeoutMs);
  QTRY_VERIFY_WITH_TIMEOUT(!pickerArea(m_session->capture(), 1).isEmpty(), kWindowTimeoutMs);
  QVERIFY(program.press(u"Escape"_s));
  QTRY_VERIFY_WITH_TIMEOUT(program.window(TintoraProgram::kMainTitle) && !program.still(),
                           kWindowTimeoutMs);
  QVERIFY(program.close());
  const QByteArray errors = program.errors();
  QVERIFY2(errors.contains("screen capture: no Wayland display to connect to; taking the "
                           "desktop's still instead"),
           errors.constData());
}

void TestWaylandPicker::alwaysOnTopOnlyWhereKept_data() {
  throughXwaylandAndNatively();
}

// Through Xwayland the window managers of today's desktops keep X11 windows on top; a native
// Wayland window cannot ask for it, so Ctrl+T says so rather than checking the item.
void TestWaylandPicker::alwaysOnTopOnlyWhereKept() {
  QFETCH(bool, native);
  START_SESSION(1.0, QSize(1280, 720), false);
  TintoraProgram program(*m_session, native, QStringLiteral(TINTORA_BINARY));
  program.setEnvironment(u"TINTORA_SCREEN"_s, u"portal"_s);
  QVERIFY2(program.start(), qPrintable(m_session->errorText()));
  QTRY_VERIFY_WITH_TIMEOUT(program.window(TintoraProgram::kMainTitle), kWindowTimeoutMs);
  QVERIFY(program.press(u"t"_s, {u"ctrl"_s}));
  if (native) {
    QTRY_COMPARE_WITH_TIMEOUT(program.windows().size(), size_t(2), kWindowTimeoutMs);
    QVERIFY(program.press(u"Return"_s));
    QTRY_COMPARE_WITH_TIMEOUT(program.windows().size(), size_t(1), kWindowTimeoutMs);
  } else {
    QTest::qWait(4 * kPollsMs);
    QCOMPARE(program.windows().size(), size_t(1));
  }
  QVERIFY(program.close());
  QCOMPARE(program.settings(),
           u"[common]\nR=无相关项\nG=无相关项\nB=无相关项\nopp=0\nTop=%1\n"_s.arg(native ? 0 : 1)
               .toUtf8());
}

QTEST_GUILESS_MAIN(TestWaylandPicker)
#include "tst_waylandpicker.moc"
