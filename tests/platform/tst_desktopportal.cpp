// The desktop portal client against a fake portal, each case on a private session bus of its
// own: stills, picked colours, the portal's refusals, answers that must not be trusted, a portal
// that never answers, and a hostile portal that names the user's files.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>
#include <functional>
#include <memory>
#include <optional>

#include "CodedStill.h"
#include "PortalBus.h"
#include "PortalOutcome.h"
#include "platform/portal/DesktopPortal.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Far below the default answer timeout, so a failure that waits for it shows.
constexpr int kAnswerWaitMs = 10000;

const QString kTempFolder = u"portal-tmp"_s;
// The user's folder, and a link to it, for the portal to name.
const QString kHome = u"home"_s;
const QString kUserFiles[] = {u"home/thesis.txt"_s, u"home/photo.png"_s, u"home/huge.png"_s};
const QSize kPhotoSize(37, 23);

enum class Ask { Still, Offers };

using Outcome = PortalOutcome;

QImage testPattern() {
  QImage image(37, 23, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 7, y * 11, (x ^ y) * 5));
  return image;
}

QByteArray bigEndian(quint32 value) {
  const quint32 stored = qToBigEndian(value);
  return QByteArray(reinterpret_cast<const char*>(&stored), sizeof stored);
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : type + data) {
    crc ^= static_cast<quint8>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return bigEndian(quint32(data.size())) + type + data + bigEndian(~crc);
}

// A PNG that declares far more pixels than any desktop has, and holds a few.
QByteArray hugePng() {
  const QByteArray header = bigEndian(100000) + bigEndian(100000) + QByteArray("\x08\x02\0\0\0", 5);
  return QByteArray("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", header) +
         pngChunk("IDAT", qCompress(QByteArray(1000, '\0')).mid(4)) + pngChunk("IEND", {});
}

// The user's folder, its files written an hour ago, as a user's files are, and a link to it.
bool writeUserFiles(const QDir& dir) {
  if (!dir.mkdir(kHome)) return false;
  QFile thesis(dir.filePath(kUserFiles[0]));
  QFile huge(dir.filePath(kUserFiles[2]));
  if (!thesis.open(QIODevice::WriteOnly) || thesis.write("Chapter 1\n") <= 0 ||
      !huge.open(QIODevice::WriteOnly) || huge.write(hugePng()) <= 0 ||
      !codedStill(kPhotoSize).save(dir.filePath(kUserFiles[1])))
    return false;
  thesis.close();
  huge.close();
  for (const QString& name : kUserFiles) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                          QFileDevice::FileModificationTime))
      return false;
  }
  return QFile::link(dir.filePath(kHome), dir.filePath(u"linkdir"_s));
}

}  // namespace

class TestDesktopPortal : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();
  void stillComesBackPixelExact_data();
  void stillComesBackPixelExact();
  void sendsAFreshTokenAndAsksForNoDialog();
  void pickedColor_data();
  void pickedColor();
  void failures_data();
  void failures();
  void refusedStillAsksThePermissionStore_data();
  void refusedStillAsksThePermissionStore();
  void registersOnceBeforeItsFirstCall();
  void untrustedUris_data();
  void untrustedUris();
  void hostilePortal_data();
  void hostilePortal();
  void offers_data();
  void offers();
  void noSessionBus();
  void noAnswerClosesTheRequest();
  void ignoresAResponseFromAnotherClient();

 private:
  bool startPortal(const QStringList& args);
  QDBusConnection bus() const { return QDBusConnection(m_connectionName); }
  [[nodiscard]] QString portalTemp() const { return m_dir->filePath(kTempFolder); }
  [[nodiscard]] QString logFile() const { return m_dir->filePath(u"calls.log"_s); }
  [[nodiscard]] QStringList logLines() const;
  static Outcome run(DesktopPortal& portal, bool pickColor);
  static Outcome askOffers(DesktopPortal& portal);
  static Outcome waitFor(DesktopPortal& portal, const std::function<void()>& start);

  std::unique_ptr<QTemporaryDir> m_dir;
  PortalBus m_session;
  QString m_address;
  QString m_connectionName;
  int m_case = 0;
};

void TestDesktopPortal::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  QVERIFY(QDir(m_dir->path()).mkdir(kTempFolder));
  QVERIFY2(m_session.start(m_dir->path()), "dbus-daemon (package dbus-daemon) is needed");
  m_address = m_session.address();
  // Not used by this process, but anything that asks for the session bus must find this one.
  qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
  m_connectionName = u"portal-test-%1"_s.arg(++m_case);
  QVERIFY(QDBusConnection::connectToBus(m_address, m_connectionName).isConnected());
}

void TestDesktopPortal::cleanup() {
  QDBusConnection::disconnectFromBus(m_connectionName);
  m_session.stop();
  m_dir.reset();
}

bool TestDesktopPortal::startPortal(const QStringList& args) {
  return m_session.startPortal(args + QStringList{u"--log"_s, logFile()}, portalTemp());
}

QStringList TestDesktopPortal::logLines() const {
  QFile file(logFile());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

Outcome TestDesktopPortal::waitFor(DesktopPortal& portal, const std::function<void()>& start) {
  return waitForAnswer(portal, start, kAnswerWaitMs);
}

Outcome TestDesktopPortal::run(DesktopPortal& portal, bool pickColor) {
  return waitFor(portal, [&] {
    if (pickColor)
      portal.requestPickedColor(nullptr);
    else
      portal.requestStill(nullptr);
  });
}

Outcome TestDesktopPortal::askOffers(DesktopPortal& portal) {
  return waitFor(portal, [&] { portal.requestOffers(); });
}

void TestDesktopPortal::stillComesBackPixelExact_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("handle from the token") << QStringList{};
  // Portals that choose the handle themselves may respond before the client learns it; real ones
  // take a while to capture the screen.
  QTest::newRow("portal's own handle") << QStringList{u"--own-handle"_s, u"--delay"_s, u"200"_s};
  QTest::newRow("late response") << QStringList{u"--delay"_s, u"300"_s};
}

void TestDesktopPortal::stillComesBackPixelExact() {
  QFETCH(QStringList, args);
  const QImage pattern = testPattern();
  const QString png = m_dir->filePath(u"desktop.png"_s);
  QVERIFY(pattern.save(png));
  QVERIFY(startPortal(args + QStringList{u"--png"_s, png}));

  DesktopPortal portal(bus());
  const Outcome outcome = run(portal, false);
  QCOMPARE(outcome.count, 1);
  QVERIFY2(!outcome.failure, qPrintable(outcome.detail));
  QCOMPARE(outcome.still.convertToFormat(QImage::Format_RGB32), pattern);
  QVERIFY(!portal.busy());

  // The portal's copy was made in its temporary folder, and is gone now.
  const QStringList lines = logLines();
  QCOMPARE(lines.size(), 2);
  QVERIFY2(lines[1].startsWith(u"Response 0 file://"_s + portalTemp() + u'/'),
           qPrintable(lines[1]));
  QCOMPARE(QDir(portalTemp()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
  QVERIFY(QFileInfo::exists(png));
}

void TestDesktopPortal::sendsAFreshTokenAndAsksForNoDialog() {
  QVERIFY(startPortal({u"--response"_s, u"1"_s}));
  DesktopPortal portal(bus());
  for (int i = 0; i < 2; ++i)
    QCOMPARE(run(portal, false).failure, std::optional(PortalFailure::NotTaken));
  QCOMPARE(run(portal, true).failure, std::optional(PortalFailure::Cancelled));

  const QStringList calls = logLines().filter(QRegularExpression(u"^(Screenshot|PickColor) "_s));
  QCOMPARE(calls.size(), 3);
  QStringList tokens;
  for (const QString& call : calls) {
    const QRegularExpressionMatch token =
        QRegularExpression(u" handle_token=([A-Za-z0-9_]+)( |$)"_s).match(call);
    QVERIFY2(token.hasMatch(), qPrintable(call));
    tokens << token.captured(1);
    // The handle the portal answers with is the one the client subscribed to in advance.
    QVERIFY2(call.contains(u"/request/"_s + bus().baseService().mid(1).replace(u'.', u'_') + u'/' +
                           tokens.last() + u' '),
             qPrintable(call));
  }
  QVERIFY2(calls[0].startsWith(u"Screenshot "_s) && calls[0].contains(u" interactive=false"_s),
           qPrintable(calls[0]));
  QVERIFY2(calls[1].contains(u" interactive=false"_s), qPrintable(calls[1]));
  QVERIFY(calls[2].startsWith(u"PickColor "_s));
  tokens.removeDuplicates();
  QCOMPARE(tokens.size(), 3);
}

void TestDesktopPortal::pickedColor_data() {
  QTest::addColumn<QString>("given");
  QTest::addColumn<QColor>("expected");
  QTest::newRow("plain") << u"12,34,56"_s << QColor(12, 34, 56);
  QTest::newRow("extremes") << u"0,255,0"_s << QColor(0, 255, 0);
  QTest::newRow("rounded to nearest") << u"127.6,0.4,254.7"_s << QColor(128, 0, 255);
  QTest::newRow("out of range clamped") << u"300,-20,255"_s << QColor(255, 0, 255);
}

void TestDesktopPortal::pickedColor() {
  QFETCH(QString, given);
  QFETCH(QColor, expected);
  // A portal without stills still picks colours.
  QVERIFY(startPortal({u"--no-screenshot"_s, u"--color"_s, given}));
  DesktopPortal portal(bus());
  const Outcome outcome = run(portal, true);
  QCOMPARE(outcome.count, 1);
  QVERIFY2(!outcome.failure, qPrintable(outcome.detail));
  QCOMPARE(outcome.color.value_or(QColor()), expected);
}

void TestDesktopPortal::failures_data() {
  QTest::addColumn<bool>("withPortal");
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("pickColor");
  QTest::addColumn<PortalFailure>("expected");
  const QStringList none;
  // A still cancelled at once was cancelled by the desktop; one that took a person's time, by
  // the person.
  QTest::newRow("cancelled") << true
                             << QStringList{u"--response"_s, u"1"_s, u"--delay"_s, u"1200"_s}
                             << false << PortalFailure::Cancelled;
  QTest::newRow("cancelled at once")
      << true << QStringList{u"--response"_s, u"1"_s} << false << PortalFailure::NotTaken;
  QTest::newRow("refused") << true << QStringList{u"--response"_s, u"2"_s} << false
                           << PortalFailure::Refused;
  QTest::newRow("unknown response")
      << true << QStringList{u"--response"_s, u"7"_s} << false << PortalFailure::Refused;
  QTest::newRow("colour cancelled")
      << true << QStringList{u"--response"_s, u"1"_s} << true << PortalFailure::Cancelled;
  QTest::newRow("colour refused") << true << QStringList{u"--response"_s, u"2"_s} << true
                                  << PortalFailure::Refused;
  QTest::newRow("colour not a number")
      << true << QStringList{u"--color"_s, u"nan,0,0"_s} << true << PortalFailure::BadColor;
  // Errors of the call itself come at once, not after the answer timeout.
  QTest::newRow("no portal") << false << none << false << PortalFailure::NoPortal;
  QTest::newRow("no portal, colour") << false << none << true << PortalFailure::NoPortal;
  QTest::newRow("no screenshot") << true << QStringList{u"--no-screenshot"_s} << false
                                 << PortalFailure::NoStill;
}

void TestDesktopPortal::failures() {
  QFETCH(bool, withPortal);
  QFETCH(QStringList, args);
  QFETCH(bool, pickColor);
  QFETCH(PortalFailure, expected);
  if (withPortal) QVERIFY(startPortal(args));
  DesktopPortal portal(bus());
  const Outcome outcome = run(portal, pickColor);
  QCOMPARE(outcome.count, 1);
  QCOMPARE(outcome.failure, std::optional(expected));
  QVERIFY(!portal.busy());
  QCOMPARE(QDir(portalTemp()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

void TestDesktopPortal::refusedStillAsksThePermissionStore_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("pickColor");
  QTest::addColumn<PortalFailure>("expected");
  QTest::addColumn<bool>("asked");  // whether the store was asked
  const QStringList refused{u"--response"_s, u"2"_s};
  const auto permission = [&](const char* entry) {
    return refused + QStringList{u"--permission"_s, QString::fromLatin1(entry)};
  };
  // GNOME answers 2 both to a Deny, which it keeps, and to its question left unanswered.
  QTest::newRow("denied, kept") << permission("no") << false << PortalFailure::Denied << true;
  QTest::newRow("question unanswered, nothing kept")
      << permission("none") << false << PortalFailure::Unanswered << true;
  QTest::newRow("allowed, yet refused")
      << permission("yes") << false << PortalFailure::Refused << true;
  // Where the store cannot tell, no Deny is claimed.
  QTest::newRow("no store") << refused << false << PortalFailure::Refused << false;
  QTest::newRow("store silent") << permission("silent") << false << PortalFailure::Refused << true;
  // The colour asks no permission.
  QTest::newRow("colour refused") << permission("no") << true << PortalFailure::Refused << false;
}

void TestDesktopPortal::refusedStillAsksThePermissionStore() {
  QFETCH(QStringList, args);
  QFETCH(bool, pickColor);
  QFETCH(PortalFailure, expected);
  QFETCH(bool, asked);
  QVERIFY(startPortal(args));
  DesktopPortal portal(bus());
  portal.setQueryTimeout(1s);  // the silent store's answer is not waited for longer
  const Outcome outcome = run(portal, pickColor);
  QCOMPARE(outcome.count, 1);
  QCOMPARE(outcome.failure, std::optional(expected));
  QVERIFY(!portal.busy());
  QCOMPARE(logLines().filter(u"Lookup screenshot screenshot"_s).size(), asked ? 1 : 0);
}

// The portal learns the program's app id before any other call on the connection, once, and
// each dialog's parent is the window named (none here).
void TestDesktopPortal::registersOnceBeforeItsFirstCall() {
  QVERIFY(startPortal({u"--registry"_s, u"--response"_s, u"1"_s}));
  DesktopPortal portal(bus());
  QVERIFY(askOffers(portal).offer);
  QCOMPARE(run(portal, false).failure, std::optional(PortalFailure::NotTaken));
  QCOMPARE(run(portal, true).failure, std::optional(PortalFailure::Cancelled));
  const QStringList lines = logLines();
  QCOMPARE(lines.value(0), u"Register io.github.tintora.tintora"_s);
  QCOMPARE(lines.filter(u"Register"_s).size(), 1);
  const QStringList calls = lines.filter(QRegularExpression(u"^(Screenshot|PickColor) "_s));
  QCOMPARE(calls.size(), 2);
  for (const QString& call : calls) QVERIFY2(call.endsWith(u" parent_window="_s), qPrintable(call));
}

void TestDesktopPortal::untrustedUris_data() {
  QTest::addColumn<QString>("uri");
  QTest::newRow("not a file URI") << u"http://localhost%1/real.png"_s;
  QTest::newRow("link") << u"file://%1/link.png"_s;
  QTest::newRow("folder") << u"file://%1/folder"_s;
  QTest::newRow("missing") << u"file://%1/none.png"_s;
  QTest::newRow("other host") << u"file://elsewhere%1/real.png"_s;
  QTest::newRow("relative") << u"file:real.png"_s;
  QTest::newRow("not a URI") << u"::%1 real.png"_s;
  QTest::newRow("empty") << QString();
}

// A URI that is not a local regular file is refused, and nothing it names is removed.
void TestDesktopPortal::untrustedUris() {
  QFETCH(QString, uri);
  const QDir dir(m_dir->path());
  QVERIFY(testPattern().save(dir.filePath(u"real.png"_s)));
  QVERIFY(QFile::link(dir.filePath(u"real.png"_s), dir.filePath(u"link.png"_s)));
  QVERIFY(dir.mkdir(u"folder"_s));
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });

  QVERIFY(startPortal({u"--uri"_s, uri.contains(u"%1"_s) ? uri.arg(dir.path()) : uri}));
  DesktopPortal portal(bus());
  const Outcome outcome = run(portal, false);
  QCOMPARE(outcome.count, 1);
  QCOMPARE(outcome.failure, std::optional(PortalFailure::BadFile));
  for (const QString& name : {u"real.png"_s, u"link.png"_s, u"folder"_s})
    QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
}

void TestDesktopPortal::hostilePortal_data() {
  QTest::addColumn<QStringList>("args");  // %1: the test's folder
  QTest::addColumn<Ask>("ask");
  QTest::addColumn<std::optional<PortalFailure>>("failure");
  QTest::addColumn<PortalOffer>("offer");  // what is offered, where the offers are asked
  QTest::addColumn<QSize>("still");        // the size of the coded still that comes back
  QTest::addColumn<int>("stillsLeft");     // the fake's own copies left behind
  const auto still = [](const char* name, const QStringList& args,
                        std::optional<PortalFailure> failure, QSize size, int left) {
    QTest::newRow(name) << args << Ask::Still << failure << PortalOffer{} << size << left;
  };
  const auto offers = [](const char* name, const QStringList& args,
                         std::optional<PortalFailure> failure, PortalOffer offer) {
    QTest::newRow(name) << args << Ask::Offers << failure << offer << QSize() << 0;
  };
  const std::optional<PortalFailure> none;
  const std::optional<PortalFailure> badFile = PortalFailure::BadFile;
  const std::optional<PortalFailure> noAnswer = PortalFailure::NoAnswer;
  const QString copy = u"%1/home/photo.png"_s;
  // Only a file that loaded as the still may be removed: a file of the user's is no picture.
  still("the user's text", {u"--uri"_s, u"file://%1/home/thesis.txt"_s}, badFile, {}, 0);
  still("garbage made for the request", {u"--broken"_s}, badFile, {}, 1);
  // A picture of the user's is a still, but older than the request, so not the portal's copy.
  still("the user's picture", {u"--uri"_s, u"file://%1/home/photo.png"_s}, none, kPhotoSize, 0);
  // A NUL ends the name early, for another file than the one named.
  still("NUL in the name", {u"--uri"_s, u"file://%1/home/photo.png%00.txt"_s}, badFile, {}, 0);
  // Through a link to a folder of the user's, a file is read but never removed, even one that
  // came into being for the request.
  still("the user's picture through a linked folder",
        {u"--uri"_s, u"file://%1/linkdir/photo.png"_s}, none, kPhotoSize, 0);
  still("copy made in a linked folder", {u"--png"_s, copy, u"--still-dir"_s, u"%1/linkdir"_s}, none,
        kPhotoSize, 1);
  // A portal that leaves has dropped the request: said at once, not at the answer timeout.
  still("portal leaves after its handle", {u"--exit"_s, u"after-handle"_s}, noAnswer, {}, 0);
  still("portal leaves after its response", {u"--png"_s, copy, u"--exit"_s, u"after-response"_s},
        none, kPhotoSize, 0);
  // Three 5K screens side by side: more than Qt reads unless told, but a still of the desktop.
  still("wide still", {u"--size"_s, u"15360x2880"_s}, none, QSize(15360, 2880), 0);
  still("larger than any desktop", {u"--uri"_s, u"file://%1/home/huge.png"_s}, badFile, {}, 0);
  // A question left unanswered is the portal not answering, not a portal or method the less;
  // the version matters only for PickColor.
  offers("introspection unanswered", {u"--unanswered"_s, u"introspect"_s}, noAnswer, {});
  offers("version unanswered", {u"--unanswered"_s, u"version"_s}, none, {true, true, false});
  offers("version unanswered, colours only",
         {u"--unanswered"_s, u"version"_s, u"--no-screenshot"_s}, noAnswer, {});
}

// A portal that answers with the user's files, leaves, or keeps silent: the client says what went
// wrong, at once, and removes nothing but the copy the portal made for the request.
void TestDesktopPortal::hostilePortal() {
  QFETCH(QStringList, args);
  QFETCH(Ask, ask);
  QFETCH(std::optional<PortalFailure>, failure);
  QFETCH(PortalOffer, offer);
  QFETCH(QSize, still);
  QFETCH(int, stillsLeft);
  const QDir dir(m_dir->path());
  QVERIFY(writeUserFiles(dir));
  for (QString& arg : args) arg.replace(u"%1"_s, dir.path());
  QVERIFY(startPortal(args));

  const int allocationLimit = QImageReader::allocationLimit();
  DesktopPortal portal(bus());
  portal.setQueryTimeout(2s);  // an unanswered question takes this long
  const Outcome outcome = ask == Ask::Offers ? askOffers(portal) : run(portal, false);
  QCOMPARE(outcome.count, 1);
  QCOMPARE(outcome.failure, failure);
  QVERIFY(!portal.busy());
  if (!failure && ask == Ask::Still)
    QCOMPARE(outcome.still.convertToFormat(QImage::Format_RGB32), codedStill(still));
  if (!failure && ask == Ask::Offers) {
    QVERIFY(outcome.offer);
    QCOMPARE(outcome.offer->portal, offer.portal);
    QCOMPARE(outcome.offer->still, offer.still);
    QCOMPARE(outcome.offer->pickColor, offer.pickColor);
  }

  for (const QString& name : kUserFiles)
    QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
  const QStringList copies = QDir(portalTemp()).entryList({u"fake-portal-*"_s}, QDir::Files) +
                             QDir(dir.filePath(kHome)).entryList({u"fake-portal-*"_s}, QDir::Files);
  QCOMPARE(copies.size(), stillsLeft);
  QCOMPARE(QImageReader::allocationLimit(), allocationLimit);  // Qt's own stays as it was
}

void TestDesktopPortal::offers_data() {
  QTest::addColumn<bool>("withPortal");
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("screenshot");
  QTest::addColumn<bool>("pickColor");
  QTest::newRow("both") << true << QStringList{} << true << true;
  QTest::newRow("colours only") << true << QStringList{u"--no-screenshot"_s} << false << true;
  QTest::newRow("before PickColor") << true << QStringList{u"--version"_s, u"1"_s} << true << false;
  QTest::newRow("no portal") << false << QStringList{} << false << false;
}

void TestDesktopPortal::offers() {
  QFETCH(bool, withPortal);
  QFETCH(QStringList, args);
  QFETCH(bool, screenshot);
  QFETCH(bool, pickColor);
  if (withPortal) QVERIFY(startPortal(args));
  DesktopPortal portal(bus());
  const Outcome outcome = askOffers(portal);
  QCOMPARE(outcome.count, 1);
  const PortalOffer offer = outcome.offer.value_or(PortalOffer{});
  QVERIFY(outcome.offer);
  QCOMPARE(offer.portal, withPortal);
  QCOMPARE(offer.still, screenshot);
  QCOMPARE(offer.pickColor, pickColor);
}

// A desktop without a session bus at all: the picker is told so, at once.
void TestDesktopPortal::noSessionBus() {
  const QDBusConnection none =
      QDBusConnection::connectToBus(u"unix:path=/nonexistent"_s, m_connectionName + u"-none"_s);
  const auto disconnect =
      qScopeGuard([&] { QDBusConnection::disconnectFromBus(m_connectionName + u"-none"_s); });
  QVERIFY(!none.isConnected());
  DesktopPortal portal(none);
  const Outcome offered = askOffers(portal);
  QCOMPARE(offered.count, 1);
  QVERIFY(offered.offer && !offered.offer->portal);
  for (const bool pickColor : {false, true}) {
    const Outcome outcome = run(portal, pickColor);
    QCOMPARE(outcome.count, 1);
    QCOMPARE(outcome.failure, std::optional(PortalFailure::NoPortal));
  }
}

void TestDesktopPortal::noAnswerClosesTheRequest() {
  QVERIFY(startPortal({u"--never"_s}));
  DesktopPortal portal(bus());
  portal.setAnswerTimeout(300ms);
  const Outcome outcome = run(portal, false);
  QCOMPARE(outcome.count, 1);
  QCOMPARE(outcome.failure, std::optional(PortalFailure::NoAnswer));
  QVERIFY(!portal.busy());

  // The portal is told to drop the request it was asked for.
  QTRY_COMPARE(logLines().size(), 2);
  const QStringList lines = logLines();
  const QString handle = lines[0].section(u' ', 1, 1);
  QVERIFY2(handle.startsWith(u"/org/freedesktop/portal/desktop/request/"_s), qPrintable(lines[0]));
  QCOMPARE(lines[1], u"Close "_s + handle);

  // And the client takes a new request after that.
  portal.setAnswerTimeout(100ms);
  QCOMPARE(run(portal, true).failure, std::optional(PortalFailure::NoAnswer));
}

// Another client that knows the request's path must not make us read, or remove, its file.
void TestDesktopPortal::ignoresAResponseFromAnotherClient() {
  QVERIFY(startPortal({u"--never"_s}));
  const QString victim = m_dir->filePath(u"victim.png"_s);
  QVERIFY(testPattern().save(victim));
  const QString spoofName = m_connectionName + u"-spoof"_s;
  QDBusConnection spoofer = QDBusConnection::connectToBus(m_address, spoofName);
  const auto disconnect = qScopeGuard([&] { QDBusConnection::disconnectFromBus(spoofName); });
  QVERIFY(spoofer.isConnected());

  DesktopPortal portal(bus());
  portal.setAnswerTimeout(3s);
  const Outcome outcome = waitFor(portal, [&] {
    portal.requestStill(nullptr);
    QTRY_VERIFY(!logLines().isEmpty());
    const QString handle = logLines().constFirst().section(u' ', 1, 1);
    QDBusMessage response = QDBusMessage::createTargetedSignal(
        bus().baseService(), handle, u"org.freedesktop.portal.Request"_s, u"Response"_s);
    response << 0u << QVariantMap{{u"uri"_s, QUrl::fromLocalFile(victim).toString()}};
    QVERIFY(spoofer.send(response));
  });
  QCOMPARE(outcome.count, 1);
  QCOMPARE(outcome.failure, std::optional(PortalFailure::NoAnswer));
  QVERIFY(QFileInfo::exists(victim));
}

QTEST_GUILESS_MAIN(TestDesktopPortal)
#include "tst_desktopportal.moc"
