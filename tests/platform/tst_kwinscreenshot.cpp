// KWin's stills against a fake KWin and the fake portal, on a private session bus for each case,
// walked as the loader lists them on Plasma (KWin's still, the portal's still, its colour): the
// still comes from KWin's pipe pixel exact, without the pointer and without the portal's; where
// KWin will not take it, it is the portal's, which shows the pointer; a KWin that lies about the
// still, writes it short or never to the end ends the pick in one failure.

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "CodedStill.h"
#include "KwinTestBus.h"
#include "PortalOutcome.h"
#include "platform/PickSources.h"
#include "platform/PortalColorSource.h"
#include "platform/PortalStillSource.h"
#include "platform/kwin/KwinStillPortal.h"
#include "platform/portal/DesktopPortal.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Far below the portal's own answer timeout, so a failure that waits for it shows.
constexpr int kAnswerWaitMs = 10000;
// What a KWin that never ends is given, in these tests: long enough for a loaded machine's
// fake to end in the other cases.
constexpr auto kKwinTimeout = 3000ms;
// The fake KWin's still, and the fake portal's, which differs.
const QSize kKwinStill(40, 30);
const QSize kPortalStill(50, 20);
const QString kNotAuthorized = u"org.kde.KWin.ScreenShot2.Error.NoAuthorized"_s;

// The sources of Plasma's stills, walked.
struct Stills {
  explicit Stills(const QDBusConnection& bus) : portal(bus) {
    auto own = std::make_unique<KwinStillPortal>(bus);
    own->setTimeout(kKwinTimeout);
    kwin = own.get();
    std::vector<std::unique_ptr<PickSource>> sources;
    sources.push_back(std::move(own));
    sources.push_back(std::make_unique<PortalStillSource>(portal, PickDesktop::Kde, true));
    sources.push_back(std::make_unique<PortalColorSource>(portal));
    walk = std::make_unique<PickSources>(std::move(sources), &portal);
  }
  DesktopPortal portal;
  KwinStillPortal* kwin;
  std::unique_ptr<PickSources> walk;
};

}  // namespace

class TestKwinScreenshot : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();
  void stillFromKwin_data();
  void stillFromKwin();
  void stillFromThePortal_data();
  void stillFromThePortal();
  void failures_data();
  void failures();
  void offersAndColoursAreThePortals();

 private:
  bool startPortal(const QStringList& args = {});
  bool startKwin(const QStringList& args) { return m_bus.startKwin(args); }
  [[nodiscard]] std::unique_ptr<Stills> makeStills() const {
    return std::make_unique<Stills>(m_bus.connection());
  }
  [[nodiscard]] QStringList logLines(const QString& name) const { return m_bus.logLines(name); }
  static PortalOutcome pick(Stills& stills);

  KwinTestBus m_bus;
  int m_case = 0;
};

void TestKwinScreenshot::init() {
  QVERIFY2(m_bus.open(++m_case), "dbus-daemon (package dbus-daemon) is needed");
}

void TestKwinScreenshot::cleanup() {
  m_bus.close();
}

// A portal that a fallback would ask, answering with a still of its own, unless args say else.
bool TestKwinScreenshot::startPortal(const QStringList& args) {
  const QString still = u"%1x%2"_s.arg(kPortalStill.width()).arg(kPortalStill.height());
  return m_bus.session().startPortal(
      args + QStringList{u"--size"_s, still, u"--color"_s, u"12,34,56"_s, u"--log"_s,
                         m_bus.filePath(u"portal.log"_s)},
      m_bus.folder());
}

// A pick from its start to its answer, started twice: while it runs, only the first counts. Each
// answer after the start returned is counted; an answer before it fails the count of one.
PortalOutcome TestKwinScreenshot::pick(Stills& stills) {
  PortalOutcome outcome;
  bool returned = false;
  QObject context;
  PickSources& walk = *stills.walk;
  QObject::connect(&walk, &PickSources::stillTaken, &context,
                   [&](const QImage& still, bool showsPointer) {
                     outcome.count += returned;
                     outcome.still = still;
                     outcome.pointerShown = showsPointer;
                   });
  QObject::connect(&walk, &PickSources::colorPicked, &context, [&](const QColor& color) {
    outcome.count += returned;
    outcome.color = color;
  });
  QObject::connect(&walk, &PickSources::failed, &context, [&](const PickFailure& failure) {
    outcome.count += returned;
    outcome.failure = failure.portal;
    outcome.detail = failure.detail;
  });
  QObject::connect(&walk, &PickSources::unoffered, &context, [&](PortalFailure failure) {
    outcome.count += returned;
    outcome.failure = failure;
  });
  walk.start(nullptr);
  walk.start(nullptr);
  returned = true;
  if (QTest::qWaitFor([&] { return outcome.count > 0; }, kAnswerWaitMs)) QTest::qWait(50);
  return outcome;
}

void TestKwinScreenshot::stillFromKwin_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QSize>("size");
  QTest::newRow("RGB32") << QStringList{} << kKwinStill;
  // A desktop's still is far more than a pipe holds, and comes in many reads.
  QTest::newRow("premultiplied ARGB32, full HD")
      << QStringList{u"--size"_s, u"1920x1080"_s, u"--format"_s,
                     QString::number(QImage::Format_ARGB32_Premultiplied)}
      << QSize(1920, 1080);
  QTest::newRow("RGBA8888, padded rows")
      << QStringList{u"--size"_s,    u"37x23"_s,
                     u"--format"_s,  QString::number(QImage::Format_RGBA8888_Premultiplied),
                     u"--padding"_s, u"12"_s}
      << QSize(37, 23);
  QTest::newRow("RGB888, rows of odd length")
      << QStringList{u"--size"_s,    u"37x23"_s,
                     u"--format"_s,  QString::number(QImage::Format_RGB888),
                     u"--padding"_s, u"1"_s}
      << QSize(37, 23);
  QTest::newRow("more bytes than described, pipe kept open")
      << QStringList{u"--extra"_s, u"5000"_s, u"--hold"_s} << kKwinStill;
}

void TestKwinScreenshot::stillFromKwin() {
  QFETCH(QStringList, args);
  QFETCH(QSize, size);
  QVERIFY(startPortal());
  QVERIFY(startKwin(args));
  const auto stills = makeStills();
  const PortalOutcome outcome = pick(*stills);
  QCOMPARE(outcome.count, 1);
  QVERIFY2(!outcome.failure, qPrintable(outcome.detail));
  QCOMPARE(outcome.still.convertToFormat(QImage::Format_RGB32), codedStill(size));
  QVERIFY(!outcome.pointerShown);
  QVERIFY(!stills->walk->isRunning());

  // One call, for the whole desktop in its own pixels, without the pointer; the portal asked for
  // no still.
  const QStringList calls = logLines(u"kwin.log"_s);
  QCOMPARE(calls.size(), 1);
  for (const QString& option :
       {u" include-cursor=false"_s, u" native-resolution=true"_s, u" hide-caller-windows=false"_s})
    QVERIFY2(calls[0].startsWith(u"CaptureWorkspace "_s) && calls[0].contains(option),
             qPrintable(calls[0]));
  QCOMPARE(logLines(u"portal.log"_s), QStringList{});
}

void TestKwinScreenshot::stillFromThePortal_data() {
  QTest::addColumn<std::optional<QStringList>>("kwin");  // none: no KWin on the bus
  QTest::addColumn<QString>("reason");                   // why the still is the portal's
  QTest::newRow("not authorized") << std::optional(QStringList{u"--error"_s, kNotAuthorized})
                                  << kNotAuthorized;
  QTest::newRow("no KWin") << std::optional<QStringList>()
                           << u"org.freedesktop.DBus.Error.NameHasNoOwner"_s;
  QTest::newRow("KWin without the interface")
      << std::optional(QStringList{u"--no-interface"_s}) << u"org.freedesktop.DBus.Error."_s;
  QTest::newRow("cancelled") << std::optional(QStringList{
                                    u"--error"_s, u"org.kde.KWin.ScreenShot2.Error.Cancelled"_s})
                             << u"org.kde.KWin.ScreenShot2.Error.Cancelled"_s;
}

void TestKwinScreenshot::stillFromThePortal() {
  QFETCH(std::optional<QStringList>, kwin);
  QFETCH(QString, reason);
  QVERIFY(startPortal());
  if (kwin) QVERIFY(startKwin(*kwin));
  const auto stills = makeStills();
  const PortalOutcome outcome = pick(*stills);
  QCOMPARE(outcome.count, 1);
  QVERIFY2(!outcome.failure, qPrintable(outcome.detail));
  QCOMPARE(outcome.still.convertToFormat(QImage::Format_RGB32), codedStill(kPortalStill));
  QVERIFY(outcome.pointerShown);
  const QString why = stills->kwin->fallbackReason();
  QVERIFY2(why.startsWith(reason), qPrintable(why));
  QCOMPARE(logLines(u"portal.log"_s).filter(QRegularExpression(u"^Screenshot "_s)).size(), 1);
  QCOMPARE(logLines(u"kwin.log"_s).size(), kwin && !kwin->contains(u"--no-interface"_s) ? 1 : 0);
}

void TestKwinScreenshot::failures_data() {
  QTest::addColumn<QStringList>("kwin");
  QTest::addColumn<QStringList>("portal");
  QTest::addColumn<PortalFailure>("expected");
  QTest::addColumn<QString>("detail");  // a pattern that the failure's detail matches
  const auto row = [](const char* name, const QStringList& args, PortalFailure failure,
                      const QString& detail, const QStringList& portal = {}) {
    QTest::newRow(name) << args << portal << failure << detail;
  };
  const PortalFailure bad = PortalFailure::BadFile;
  const QString bytes = QString::number(kKwinStill.width() * kKwinStill.height() * 4);
  // A pipe that closes early ends the request at once, not at the timeout.
  row("short write", {u"--write"_s, u"100"_s}, bad, u"closed after 100 of "_s + bytes);
  row("closed unwritten", {u"--write"_s, u"0"_s}, bad, u"closed after 0 of "_s + bytes);
  row("more rows claimed than written", {u"--claim"_s, u"height=31"_s}, bad,
      u"closed after "_s + bytes + u" of "_s);
  row("write never finishes", {u"--write"_s, u"100"_s, u"--hold"_s}, PortalFailure::NoAnswer,
      u"no still within"_s);
  row("never answers", {u"--no-reply"_s}, PortalFailure::NoAnswer, {});
  // Descriptions that do not hold end before anything is allocated or read.
  row("no pixels", {u"--claim"_s, u"width=0"_s}, bad, u"0 x 30"_s);
  row("absurd size", {u"--claim"_s, u"width=100000"_s, u"--claim"_s, u"height=100000"_s}, bad,
      u"100000 x 100000"_s);
  row("over the limit",
      {u"--claim"_s, u"width=30000"_s, u"--claim"_s, u"height=30000"_s, u"--claim"_s,
       u"stride=120000"_s},
      bad, u"over the limit"_s);
  row("rows shorter than their pixels", {u"--claim"_s, u"stride=4"_s}, bad, u"4 bytes a row"_s);
  row("absurd stride", {u"--claim"_s, u"stride=4000000000"_s}, bad, u"4000000000 bytes a row"_s);
  row("format with a colour table", {u"--claim"_s, u"format=3"_s}, bad, u"format 3"_s);
  row("unknown format", {u"--claim"_s, u"format=9999"_s}, bad, u"format 9999"_s);
  row("not raw", {u"--claim"_s, u"type=s:png"_s}, bad, u"\"png\""_s);
  row("width as text", {u"--claim"_s, u"width=s:40"_s}, bad, u"no width"_s);
  row("answer of another type", {u"--bad-reply"_s}, bad, u"answered with s"_s);
  // Where the portal takes over, its failure is the request's.
  row("portal refuses after KWin", {u"--error"_s, kNotAuthorized}, PortalFailure::Refused,
      u"response 2"_s, {u"--still-response"_s, u"2"_s});
}

void TestKwinScreenshot::failures() {
  QFETCH(QStringList, kwin);
  QFETCH(QStringList, portal);
  QFETCH(PortalFailure, expected);
  QFETCH(QString, detail);
  QVERIFY(startPortal(portal));
  QVERIFY(startKwin(kwin));
  const auto stills = makeStills();
  const PortalOutcome outcome = pick(*stills);
  QCOMPARE(outcome.count, 1);
  QCOMPARE(outcome.failure, std::optional(expected));
  QVERIFY2(outcome.detail.contains(QRegularExpression(detail)), qPrintable(outcome.detail));
  QVERIFY(!stills->walk->isRunning());
  QCOMPARE(logLines(u"kwin.log"_s).size(), 1);
}

// Only stills are KWin's: where the portal offers colours alone, the pick is the portal's colour
// and KWin is never asked.
void TestKwinScreenshot::offersAndColoursAreThePortals() {
  QVERIFY(startPortal({u"--no-screenshot"_s}));
  QVERIFY(startKwin({}));
  const auto stills = makeStills();
  const PortalOutcome color = pick(*stills);
  QCOMPARE(color.count, 1);
  QVERIFY2(!color.failure, qPrintable(color.detail));
  QCOMPARE(color.color.value_or(QColor()), QColor(12, 34, 56));
  QCOMPARE(logLines(u"kwin.log"_s), QStringList{});
}

QTEST_MAIN(TestKwinScreenshot)
#include "tst_kwinscreenshot.moc"
