// Drives the real program's screen picker over a still of the desktop from a fake portal, on a
// private X server and a private session bus: the colours and coordinates under the pointer are
// those of the still, F2 grabs them, Alt+S saves the grab list from the picker and from the still,
// Esc takes the still away and hands the colour over, the portal's file goes once it is read,
// every failure of the portal says why and leaves the colour as it was, and the program quits at
// once while the portal is asked.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "CodedStill.h"
#include "DesktopTest.h"
#include "Driver.h"
#include "PortalBus.h"
#include "platform/qt/QtDialogs.h"
#include "screen/PickerText.h"

using namespace Qt::StringLiterals;
using namespace driver;

namespace {

constexpr QSize kScreenSize(1280, 1024);
const QString kPickerTitle = u"^屏幕取色"_s;
const QByteArray kFirstSettings = "[common]\nR=1\nG=2\nB=3\nopp=0\nTop=0\n"_ba;

// The saved line of the n-th grab at p, written out from the colour itself.
QByteArray grabLine(int n, QPoint p) {
  const QRgb c = codedPixel(p);
  const int dec = qRed(c) + qGreen(c) * 256 + qBlue(c) * 65536;
  return u"(%1) X:%2;Y:%3;Dec: %4;Hex:%5;R:%6;G:%7;B:%8\r\n"_s.arg(n)
      .arg(p.x())
      .arg(p.y())
      .arg(dec)
      .arg(QString::number(dec, 16).toUpper())
      .arg(qRed(c))
      .arg(qGreen(c))
      .arg(qBlue(c))
      .toUtf8();
}

QByteArray settingsWith(QRgb c) {
  return "[common]\nR=" + QByteArray::number(qRed(c)) + "\nG=" + QByteArray::number(qGreen(c)) +
         "\nB=" + QByteArray::number(qBlue(c)) + "\nopp=0\nTop=0\n";
}

QStringList lines(const QString& text) {
  return text.split(u'\n', Qt::SkipEmptyParts);
}

// The program's mapped windows that cover the whole screen: the still's.
QStringList fullScreenWindowsOf(const Tintora& tintora) {
  QStringList found;
  for (const QString& window : windowsOf(tintora))
    if (windowGeometry(window) == QRect(QPoint(0, 0), kScreenSize)) found << window;
  return found;
}

QStringList windowsTitled(const QString& title) {
  return lines(run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, title}));
}

// A mapped window titled Tintora other than the main window: the message box.
QString messageBoxBeside(const QString& mainWindow) {
  QStringList boxes = windowsTitled(u"^Tintora$"_s);
  boxes.removeAll(mainWindow);
  return boxes.value(0);
}

// Whether the message box shows the text, and where it asks, the offer of the desktop's picker.
// A box of the test's own with that text, in the same style and fonts, draws its label pixel for
// pixel as the program's box does.
bool boxShows(const QString& box, const QString& text, bool offer) {
  const QRect shown = windowGeometry(box);
  const QImage screen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  const std::unique_ptr<QMessageBox> ours =
      offer ? makeQuestionBox(nullptr, text + colorPickerOffer(), colorPickerAccept(),
                              colorPickerReject())
            : makeMessageBox(nullptr, text);
  // Laid out and drawn as if shown, but never mapped: a box of ours on the screen could cover the
  // program's at the next look, while the window manager is slow to take it away.
  ours->setAttribute(Qt::WA_DontShowOnScreen);
  ours->show();
  // Compared once it has its laid-out size, which it may take only after show() has returned:
  // under Qt 6.8 a box looked at straight after show() was at times still at the default 640 × 480.
  const bool laidOut = QTest::qWaitFor([&] { return ours->size() == shown.size(); }, 2000);
  const auto* label = ours->findChild<QLabel*>(u"qt_msgbox_label"_s);
  if (!label || !laidOut) return false;
  const QRect part = label->geometry();
  return ours->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(part) ==
         screen.copy(part);
}

QString focusedWindow() {
  return run(u"xdotool"_s, {u"getwindowfocus"_s}).trimmed();
}

void tapKey(const QString& key) {
  xdotool({u"keydown"_s, key, u"sleep"_s, u"0.02"_s, u"keyup"_s, key});
}

// Esc takes picker and still away and brings the main window back, which is then closed.
void escapeAndClose(Tintora& tintora) {
  tapKey(u"Escape"_s);
  QTRY_COMPARE_WITH_TIMEOUT(fullScreenWindowsOf(tintora), QStringList{}, 5000);
  const QString back = tintora.waitForWindow();
  QVERIFY(!back.isEmpty());
  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, back});
  QVERIFY(tintora.waitForExit());
}

// The screen's pixel at p, as shown.
QRgb shownAt(QPoint p) {
  return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixel(0, 0);
}

void movePointer(QPoint p) {
  xdotool({u"mousemove"_s, u"--sync"_s, QString::number(p.x()), QString::number(p.y())});
}

// Ctrl+E in the main window.
void pickFromScreen(const QString& mainWindow) {
  xdotool({u"windowactivate"_s, u"--sync"_s, mainWindow});
  xdotool({u"key"_s, u"ctrl+e"_s});
}

}  // namespace

class TestPortalPicker : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();
  void picksGrabsAndSavesFromTheStill_data();
  void picksGrabsAndSavesFromTheStill();
  void portalOutcomes_data();
  void portalOutcomes();
  void quitsWhileThePortalIsAsked_data();
  void quitsWhileThePortalIsAsked();
  void secondStartOnTheBus();
  void registersBeforeItsFirstPortalCall();

 private:
  bool startPortal(const QStringList& args);
  [[nodiscard]] Tintora::Environment environment(const QString& timeoutMs = {}) const;
  [[nodiscard]] QString portalTemp() const { return m_dir->filePath(u"portal-tmp"_s); }
  [[nodiscard]] QStringList portalLeftovers() const {
    return QDir(portalTemp()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  }
  [[nodiscard]] QString logFile() const { return m_dir->filePath(u"calls.log"_s); }
  [[nodiscard]] QString logText() const {
    QFile log(logFile());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }

  std::unique_ptr<QTemporaryDir> m_dir;
  PortalBus m_bus;
};

void TestPortalPicker::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  QVERIFY(QDir(m_dir->path()).mkdir(u"portal-tmp"_s));
  QVERIFY2(m_bus.start(m_dir->path()), "dbus-daemon (package dbus-daemon) is needed");
}

void TestPortalPicker::cleanup() {
  m_bus.stop();
  m_dir.reset();
}

bool TestPortalPicker::startPortal(const QStringList& args) {
  return m_bus.startPortal(args + QStringList{u"--log"_s, logFile()}, portalTemp());
}

Tintora::Environment TestPortalPicker::environment(const QString& timeoutMs) const {
  Tintora::Environment env{{u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus.address()},
                           {u"TINTORA_SCREEN"_s, u"portal"_s}};
  if (!timeoutMs.isEmpty()) env.insert(u"TINTORA_PORTAL_TIMEOUT_MS"_s, timeoutMs);
  return env;
}

void TestPortalPicker::picksGrabsAndSavesFromTheStill_data() {
  QTest::addColumn<bool>("fromStill");
  QTest::newRow("Alt+S in the picker") << false;
  QTest::newRow("Alt+S in the still") << true;
}

void TestPortalPicker::picksGrabsAndSavesFromTheStill() {
  QFETCH(bool, fromStill);
  const QString png = m_dir->filePath(u"desktop.png"_s);
  QVERIFY(codedStill(kScreenSize).save(png));
  QVERIFY(startPortal({u"--png"_s, png}));

  Tintora tintora(kFirstSettings, environment());
  const QString id = tintora.waitForWindow();
  QVERIFY2(!id.isEmpty(), tintora.noWindowStory().constData());
  // The pointer rests where the main window was: the first grab is made without moving it.
  const QPoint resting = windowGeometry(id).center();
  movePointer(resting);
  pickFromScreen(id);
  QTRY_VERIFY_WITH_TIMEOUT(!visible(id), 5000);
  QStringList still;
  QTRY_COMPARE_WITH_TIMEOUT((still = fullScreenWindowsOf(tintora)).size(), 1, 5000);
  // The picker is drawn inside the still, where it can move: no window of its own.
  QCOMPARE(windowsTitled(kPickerTitle), QStringList{});

  // The still came as a file of its own in the portal's temporary folder, and is gone.
  QFile log(logFile());
  QVERIFY(log.open(QIODevice::ReadOnly));
  QVERIFY(log.readAll().contains("Response 0 file://" + QFile::encodeName(portalTemp()) + '/'));
  QCOMPARE(portalLeftovers(), QStringList{});
  // The still is asked while the main window is away, which no dialog of the desktop's can sit
  // over (GNOME's then never shows): the request names no parent window.
  const QStringList asked = lines(logText()).filter(u"Screenshot "_s);
  QVERIFY2(!asked.isEmpty(), qPrintable(logText()));
  for (const QString& call : asked) QVERIFY2(call.endsWith(u" parent_window="_s), qPrintable(call));

  const QList<QPoint> points = {resting,
                                QPoint(0, 0),
                                QPoint(kScreenSize.width() - 1, 0),
                                QPoint(0, kScreenSize.height() - 1),
                                QPoint(kScreenSize.width() - 1, kScreenSize.height() - 1),
                                QPoint(kScreenSize.width() / 2, kScreenSize.height() / 2)};
  QByteArray expected;
  for (qsizetype i = 0; i < points.size(); ++i) {
    if (i > 0) movePointer(points[i]);
    // The picker, at the top left at first, moves out of the pointer's way: the still shows there.
    QTRY_COMPARE_WITH_TIMEOUT(shownAt(points[i]), codedPixel(points[i]), 5000);
    QTest::qWait(150);  // a poll sees the pointer where it is now
    tapKey(u"F2"_s);
    QTest::qWait(250);  // one tap, one grab, at the next poll
    expected += grabLine(int(i) + 1, points[i]);
  }

  const QString saved = tintora.folder() + u"/grabs.txt"_s;
  const QStringList before = windowsOf(tintora);
  // Alt+S with the focus on the still itself, given by a click, or on the picker's first field
  // after it.
  xdotool({u"windowactivate"_s, u"--sync"_s, still.first()});
  QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), still.first(), 5000);
  xdotool({u"click"_s, u"1"_s});
  if (!fromStill) tapKey(u"Tab"_s);
  xdotool({u"key"_s, u"alt+s"_s});
  QString dialog;
  QTRY_VERIFY_WITH_TIMEOUT(!(dialog = newWindowOf(tintora, before)).isEmpty(), 5000);
  // The dialog opens with the focus in its name field.
  QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), dialog, 5000);
  xdotool({u"type"_s, u"--delay"_s, u"20"_s, saved});
  xdotool({u"key"_s, u"Return"_s});
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(!windowsOf(tintora).contains(dialog), 5000);
  QFile file(saved);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), expected);

  // Esc takes picker and still away and brings the main window back with the last colour.
  escapeAndClose(tintora);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(tintora.settings(), settingsWith(codedPixel(points.last())));
}

void TestPortalPicker::portalOutcomes_data() {
  QTest::addColumn<bool>("withPortal");
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("timeoutMs");
  QTest::addColumn<QString>("message");  // what the box says, empty for no box
  QTest::addColumn<QString>("answer");   // the key that answers it, where it offers a picker
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<int>("left");  // the portal's files left behind
  const auto failure = [](PortalFailure f) { return portalFailureMessage(f); };
  const QString told;  // an OK box, no offer
  QTest::newRow("no portal") << false << QStringList{} << QString()
                             << failure(PortalFailure::NoPortal) << told << kFirstSettings << 0;
  // A person cancels later than the desktop can.
  QTest::newRow("cancelled") << true
                             << QStringList{u"--response"_s, u"1"_s, u"--delay"_s, u"1500"_s}
                             << QString() << failure(PortalFailure::Cancelled) << told
                             << kFirstSettings << 0;
  // A still the desktop would not take: its own picker is offered, and its colour kept.
  const QStringList colour{u"--color"_s, u"10,20,30"_s};
  QTest::newRow("cancelled at once, the picker taken up")
      << true << QStringList{u"--still-response"_s, u"1"_s} + colour << QString()
      << failure(PortalFailure::NotTaken) << u"Return"_s << settingsWith(qRgb(10, 20, 30)) << 0;
  QTest::newRow("refused, the picker declined")
      << true << QStringList{u"--still-response"_s, u"2"_s} + colour << QString()
      << stillFailureMessage(PortalFailure::Refused, {}) << u"Escape"_s << kFirstSettings << 0;
  // No picture, so not removed: only a file that loaded as the still is the program's.
  QTest::newRow("broken file") << true << QStringList{u"--broken"_s} << QString()
                               << failure(PortalFailure::BadFile) << told << kFirstSettings << 1;
  QTest::newRow("no answer") << true << QStringList{u"--never"_s} << u"1500"_s
                             << failure(PortalFailure::NoAnswer) << told << kFirstSettings << 0;
  // With no shortened timeout: the portal's leaving is noticed, not the minute's end.
  QTest::newRow("portal leaves") << true << QStringList{u"--exit"_s, u"after-handle"_s} << QString()
                                 << failure(PortalFailure::NoAnswer) << told << kFirstSettings << 0;
  // A question left unanswered is the portal not answering, told after a few seconds.
  QTest::newRow("offers unanswered")
      << true << QStringList{u"--unanswered"_s, u"introspect"_s} << QString()
      << failure(PortalFailure::NoAnswer) << told << kFirstSettings << 0;
  QTest::newRow("version unanswered, colours only")
      << true << QStringList{u"--unanswered"_s, u"version"_s, u"--no-screenshot"_s} << QString()
      << failure(PortalFailure::NoAnswer) << told << kFirstSettings << 0;
  // The delay keeps the main window hidden long enough to be seen so.
  QTest::newRow("colours only") << true
                                << QStringList{u"--no-screenshot"_s, u"--color"_s, u"10,20,30"_s,
                                               u"--delay"_s, u"500"_s}
                                << QString() << QString() << told << settingsWith(qRgb(10, 20, 30))
                                << 0;
}

// Without a still there is no picker: a failure says why over the main window, and PickColor's
// colour goes straight into it.
void TestPortalPicker::portalOutcomes() {
  QFETCH(bool, withPortal);
  QFETCH(QStringList, args);
  QFETCH(QString, timeoutMs);
  QFETCH(QString, message);
  QFETCH(QString, answer);
  QFETCH(QByteArray, settings);
  QFETCH(int, left);
  if (withPortal) QVERIFY(startPortal(args));

  Tintora tintora(kFirstSettings, environment(timeoutMs));
  const QString id = tintora.waitForWindow();
  QVERIFY2(!id.isEmpty(), tintora.noWindowStory().constData());
  pickFromScreen(id);

  if (!message.isEmpty()) {
    QString box;
    QTRY_VERIFY_WITH_TIMEOUT(!(box = messageBoxBeside(id)).isEmpty(), 10000);
    QVERIFY(visible(id));
    QTRY_VERIFY_WITH_TIMEOUT(boxShows(box, message, !answer.isEmpty()), 10000);
    xdotool({u"windowactivate"_s, u"--sync"_s, box});
    xdotool({u"key"_s, answer.isEmpty() ? u"Return"_s : answer});
    QTRY_VERIFY_WITH_TIMEOUT(messageBoxBeside(id).isEmpty(), 5000);
    // The desktop's picker, taken up, has the main window out of the way until its colour comes.
    QTRY_VERIFY_WITH_TIMEOUT(visible(id), 5000);
  } else {
    // Out of the way while the portal picks, back with its colour.
    QTRY_VERIFY_WITH_TIMEOUT(!visible(id), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(visible(id), 10000);
    QTest::qWait(300);  // time for a box that should not come
    QCOMPARE(messageBoxBeside(id), QString());
  }
  QVERIFY(visible(id));
  QCOMPARE(windowsTitled(kPickerTitle), QStringList{});
  QCOMPARE(fullScreenWindowsOf(tintora), QStringList{});
  QCOMPARE(portalLeftovers().size(), left);

  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  QVERIFY(tintora.waitForExit());
  QCOMPARE(tintora.settings(), settings);
}

void TestPortalPicker::quitsWhileThePortalIsAsked_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("asked");  // the portal's log line once it is asked
  QTest::addColumn<bool>("signal");    // SIGTERM, else the main window's close
  const QStringList unanswered{u"--unanswered"_s, u"introspect"_s};
  QTest::newRow("SIGTERM while the offers are asked")
      << unanswered << u"Unanswered Introspect"_s << true;
  QTest::newRow("closed while the offers are asked")
      << unanswered << u"Unanswered Introspect"_s << false;
  // The request would wait a minute.
  QTest::newRow("SIGTERM while the still is awaited")
      << QStringList{u"--never"_s} << u"Screenshot "_s << true;
}

void TestPortalPicker::quitsWhileThePortalIsAsked() {
  QFETCH(QStringList, args);
  QFETCH(QString, asked);
  QFETCH(bool, signal);
  QVERIFY(startPortal(args));
  Tintora tintora(kFirstSettings, environment());
  const QString id = tintora.waitForWindow();
  QVERIFY2(!id.isEmpty(), tintora.noWindowStory().constData());
  pickFromScreen(id);
  QTRY_VERIFY_WITH_TIMEOUT(logText().contains(asked), 5000);
  if (signal)
    tintora.terminate();
  else
    run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  QVERIFY(tintora.waitForExit());
  QVERIFY(tintora.endedNormally());
  QCOMPARE(tintora.settings(), kFirstSettings);
}

// Two starts on one session bus, from folders (and runtime folders) of their own: the bus alone
// tells the second that the first runs, and the first comes back from minimised.
void TestPortalPicker::secondStartOnTheBus() {
  QVERIFY(startPortal({}));
  Tintora first(kFirstSettings, environment());
  const QString id = first.waitForWindow();
  QVERIFY(!id.isEmpty());
  xdotool({u"windowminimize"_s, u"--sync"_s, id});
  QTRY_VERIFY_WITH_TIMEOUT(!visible(id), 5000);
  Tintora second(kFirstSettings, environment());
  QVERIFY(second.waitForExit());
  QVERIFY(second.endedNormally());
  QTRY_VERIFY_WITH_TIMEOUT(visible(id), 10000);
  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  QVERIFY(first.waitForExit());
}

// The portal learns the program's app id before any call of the program's to it: on GNOME, Qt 6.8
// itself asks the portal for the colour scheme at start-up, which must not take that place.
void TestPortalPicker::registersBeforeItsFirstPortalCall() {
  const QString png = m_dir->filePath(u"desktop.png"_s);
  QVERIFY(codedStill(kScreenSize).save(png));
  QVERIFY(startPortal({u"--png"_s, png, u"--registry"_s}));
  Tintora::Environment env = environment();
  env.insert(u"XDG_CURRENT_DESKTOP"_s, u"GNOME"_s);
  Tintora tintora(kFirstSettings, env);
  const QString id = tintora.waitForWindow();
  QVERIFY2(!id.isEmpty(), tintora.noWindowStory().constData());
  pickFromScreen(id);
  QTRY_COMPARE_WITH_TIMEOUT(fullScreenWindowsOf(tintora).size(), 1, 10000);
  const QStringList calls = lines(logText());
  // Registered once, and first, before the offers were asked.
  QCOMPARE(calls.filter(u"Register"_s), QStringList{u"Register io.github.tintora.tintora"_s});
  QVERIFY2(calls.value(0) == u"Register io.github.tintora.tintora"_s,
           qPrintable(calls.join(u'\n')));
  escapeAndClose(tintora);
}

int main(int argc, char* argv[]) {
  return runOnPrivateDesktop<TestPortalPicker>(argc, argv);
}

#include "tst_portalpicker.moc"
