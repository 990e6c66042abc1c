// A stand-in for the desktop portal's Screenshot interface, for tests on a private session bus.
// Like the real service it answers each call with a request handle at once and emits that
// request's Response later; the command line says what the response is. It may keep the host
// registry (FakeRegistry) and, beside the portal, the permission store's entry for stills. It
// prints "ready" once it owns its name.

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <optional>

#include "CodedStill.h"
#include "FakeRegistry.h"

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kDesktopPath = u"/org/freedesktop/portal/desktop"_s;
const QString kRequestPathPrefix = u"/org/freedesktop/portal/desktop/request/"_s;
const QString kScreenshotInterface = u"org.freedesktop.portal.Screenshot"_s;
const QString kRequestInterface = u"org.freedesktop.portal.Request"_s;
const QString kPropertiesInterface = u"org.freedesktop.DBus.Properties"_s;
const QString kIntrospectableInterface = u"org.freedesktop.DBus.Introspectable"_s;
const QString kStoreService = u"org.freedesktop.impl.portal.PermissionStore"_s;
const QString kStorePath = u"/org/freedesktop/impl/portal/PermissionStore"_s;
constexpr double kChannelMax = 255.0;

const char kScreenshotXml[] =
    "    <method name=\"Screenshot\">\n"
    "      <arg type=\"s\" name=\"parent_window\" direction=\"in\"/>\n"
    "      <arg type=\"a{sv}\" name=\"options\" direction=\"in\"/>\n"
    "      <arg type=\"o\" name=\"handle\" direction=\"out\"/>\n"
    "    </method>\n";
const char kPickColorXml[] =
    "    <method name=\"PickColor\">\n"
    "      <arg type=\"s\" name=\"parent_window\" direction=\"in\"/>\n"
    "      <arg type=\"a{sv}\" name=\"options\" direction=\"in\"/>\n"
    "      <arg type=\"o\" name=\"handle\" direction=\"out\"/>\n"
    "    </method>\n";
const char kRequestXml[] =
    "  <interface name=\"org.freedesktop.portal.Request\">\n"
    "    <method name=\"Close\"/>\n"
    "    <signal name=\"Response\">\n"
    "      <arg type=\"u\" name=\"response\"/>\n"
    "      <arg type=\"a{sv}\" name=\"results\"/>\n"
    "    </signal>\n"
    "  </interface>\n";

// When the fake leaves the bus, as a portal that crashes or is stopped does.
enum class Exit { Never, AfterHandle, AfterResponse };

struct FakeOptions {
  QString png;                 // copied for each Screenshot
  QSize size;                  // else a coded still of this size, drawn for each Screenshot
  std::optional<QString> uri;  // answered verbatim instead of a copy
  QString stillDir;            // where the copies go, named as given; else the temporary folder
  QString log;                 // one line per call
  QString unanswered;          // the question left unanswered: introspect or version
  uint response = 0;
  std::optional<uint> stillResponse;  // Screenshot's own, where it differs from PickColor's
  uint version = 2;
  bool never = false;
  bool broken = false;
  bool noScreenshot = false;
  bool ownHandle = false;  // ignore handle_token, as portals before it did
  bool registry = false;   // offer the host registry
  QString permission;      // the store's entry for stills: no, yes, none or silent; else no store
  Exit exit = Exit::Never;
  int delayMs = 0;
  double color[3] = {};
};

class FakePortal : public QDBusVirtualObject {
 public:
  explicit FakePortal(const FakeOptions& options)
      : m_options(options), m_registry(options.registry) {}

  QString introspect(const QString& path) const override {
    if (path.startsWith(kRequestPathPrefix)) return QString::fromLatin1(kRequestXml);
    if (path != kDesktopPath) return {};
    QString xml = u"  <interface name=\"org.freedesktop.portal.Screenshot\">\n"_s;
    if (!m_options.noScreenshot) xml += QString::fromLatin1(kScreenshotXml);
    xml += QString::fromLatin1(kPickColorXml);
    xml += u"    <property name=\"version\" type=\"u\" access=\"read\"/>\n  </interface>\n"_s;
    return xml;
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    bool registration = false;
    const QString registered = m_registry.take(message, connection, registration);
    if (!registered.isEmpty()) log(registered);
    if (registration) return true;
    if (message.path() == kDesktopPath && message.interface() == kIntrospectableInterface &&
        m_options.unanswered == u"introspect"_s)
      return leaveUnanswered(message);
    if (message.path() == kDesktopPath && message.interface() == kPropertiesInterface)
      return answerProperty(message, connection);
    if (message.path() == kDesktopPath && message.interface() == kScreenshotInterface) {
      const bool offered = message.member() == u"PickColor"_s ||
                           (message.member() == u"Screenshot"_s && !m_options.noScreenshot);
      if (!offered) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
      }
      return answerCall(message, connection);
    }
    if (message.path().startsWith(kRequestPathPrefix) && message.interface() == kRequestInterface &&
        message.member() == u"Close"_s) {
      log(u"Close "_s + message.path());
      QMutexLocker locker(&m_mutex);
      m_pending.remove(message.path());
      connection.send(message.createReply());
      return true;
    }
    return false;
  }

 private:
  bool answerProperty(const QDBusMessage& message, const QDBusConnection& connection) {
    const QList<QVariant> args = message.arguments();
    if (args.value(0).toString() != kScreenshotInterface) return false;
    if (message.member() == u"Get"_s && args.value(1).toString() == u"version"_s) {
      if (m_options.unanswered == u"version"_s) return leaveUnanswered(message);
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_options.version))));
      return true;
    }
    if (message.member() == u"GetAll"_s) {
      const QVariantMap all{{u"version"_s, m_options.version}};
      connection.send(message.createReply(QVariant::fromValue(all)));
      return true;
    }
    return false;
  }

  // Keeps the caller waiting for its timeout.
  bool leaveUnanswered(const QDBusMessage& message) const {
    log(u"Unanswered "_s + message.member());
    return true;
  }

  bool answerCall(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.signature() != u"sa{sv}"_s) {
      connection.send(message.createErrorReply(QDBusError::InvalidArgs, message.signature()));
      return true;
    }
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(1));
    QString token = options.value(u"handle_token"_s).toString();
    if (token.isEmpty() || m_options.ownHandle) token = u"fake%1"_s.arg(++m_requests);
    QString sender = message.service().mid(1);
    const QString handle = kRequestPathPrefix + sender.replace(u'.', u'_') + u'/' + token;

    QString line = message.member() + u' ' + handle;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
      line += u' ' + it.key() + u'=' + it.value().toString();
    log(line + u" parent_window="_s + message.arguments().at(0).toString());

    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    if (m_options.exit == Exit::AfterHandle) leave(connection);
    if (m_options.never || m_options.exit == Exit::AfterHandle) return true;
    {
      QMutexLocker locker(&m_mutex);
      m_pending.insert(handle);
    }
    const bool screenshot = message.member() == u"Screenshot"_s;
    const QString caller = message.service();
    // The timer runs in the main thread, whichever thread dispatches the call.
    QTimer::singleShot(m_options.delayMs, QCoreApplication::instance(),
                       [this, connection, caller, handle, screenshot] {
                         respond(connection, caller, handle, screenshot);
                       });
    return true;
  }

  void respond(const QDBusConnection& connection, const QString& caller, const QString& handle,
               bool screenshot) {
    {
      QMutexLocker locker(&m_mutex);
      if (!m_pending.remove(handle)) return;  // closed meanwhile
    }
    uint response =
        screenshot ? m_options.stillResponse.value_or(m_options.response) : m_options.response;
    QVariantMap results;
    if (response == 0 && screenshot) {
      const std::optional<QString> uri = stillUri();
      if (uri)
        results.insert(u"uri"_s, *uri);
      else
        response = 2;
    } else if (response == 0) {
      QDBusArgument color;
      color.beginStructure();
      color << m_options.color[0] / kChannelMax << m_options.color[1] / kChannelMax
            << m_options.color[2] / kChannelMax;
      color.endStructure();
      results.insert(u"color"_s, QVariant::fromValue(color));
    }
    log(u"Response %1 "_s.arg(response) + results.value(u"uri"_s).toString());
    QDBusMessage signal =
        QDBusMessage::createTargetedSignal(caller, handle, kRequestInterface, u"Response"_s);
    signal << response << results;
    connection.send(signal);
    if (m_options.exit == Exit::AfterResponse) leave(connection);
  }

  // Quits once what was sent has reached the bus: a call to the bus is answered only after it
  // has read everything sent before.
  static void leave(const QDBusConnection& connection) {
    QTimer::singleShot(0, QCoreApplication::instance(), [connection] {
      [[maybe_unused]] const bool owned = connection.interface()->isServiceRegistered(kService);
      QCoreApplication::exit(0);
    });
  }

  // A fresh file for each still, as the portal's are; nothing when there is none to give.
  std::optional<QString> stillUri() const {
    if (m_options.uri) return *m_options.uri;
    QByteArray bytes;
    if (m_options.broken) {
      static const char garbage[] = "\x89PNG but not really\x00\x01\x02\xff";
      bytes = QByteArray(garbage, sizeof garbage - 1);
    } else if (m_options.size.isValid()) {
      QBuffer png(&bytes);
      if (!png.open(QIODevice::WriteOnly) || !codedStill(m_options.size).save(&png, "PNG"))
        return std::nullopt;
    } else {
      QFile png(m_options.png);
      if (!png.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fake_portal: cannot read the still to answer with\n");
        return std::nullopt;
      }
      bytes = png.readAll();
    }
    const QString folder = m_options.stillDir.isEmpty() ? QDir::tempPath() : m_options.stillDir;
    QTemporaryFile file(folder + u"/fake-portal-XXXXXX.png"_s);
    file.setAutoRemove(false);
    if (!file.open() || file.write(bytes) != bytes.size()) return std::nullopt;
    return QUrl::fromLocalFile(file.fileName()).toString();
  }

  void log(const QString& line) const {
    if (m_options.log.isEmpty()) return;
    QFile file(m_options.log);
    if (file.open(QIODevice::Append | QIODevice::Text)) file.write(line.toUtf8() + '\n');
  }

  FakeOptions m_options;
  FakeRegistry m_registry;
  QMutex m_mutex;
  QSet<QString> m_pending;  // requests that still get a Response
  int m_requests = 0;
};

// The permission store, for its one entry that the client reads: the table "screenshot", id
// "screenshot", which the portal writes once the user has answered its question.
class FakePermissionStore : public QDBusVirtualObject {
 public:
  FakePermissionStore(QString permission, QString log)
      : m_permission(std::move(permission)), m_log(std::move(log)) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != kStoreService || message.member() != u"Lookup"_s) return false;
    const QList<QVariant> args = message.arguments();
    const QString table = args.value(0).toString();
    const QString id = args.value(1).toString();
    log(u"Lookup "_s + table + u' ' + id);
    if (m_permission == u"silent"_s) return true;
    if (message.signature() != u"ss"_s) {
      connection.send(message.createErrorReply(QDBusError::InvalidArgs, message.signature()));
      return true;
    }
    if (table != u"screenshot"_s || id != u"screenshot"_s || m_permission == u"none"_s) {
      connection.send(message.createErrorReply(u"org.freedesktop.portal.Error.NotFound"_s,
                                               u"No entry for "_s + id));
      return true;
    }
    QDBusArgument permissions;
    permissions.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QStringList>());
    permissions.beginMapEntry();
    permissions << QString() << QStringList{m_permission};
    permissions.endMapEntry();
    permissions.endMap();
    QDBusMessage reply = message.createReply();
    reply << QVariant::fromValue(permissions) << QVariant::fromValue(QDBusVariant(QVariant(0u)));
    connection.send(reply);
    return true;
  }

 private:
  void log(const QString& line) const {
    if (m_log.isEmpty()) return;
    QFile file(m_log);
    if (file.open(QIODevice::Append | QIODevice::Text)) file.write(line.toUtf8() + '\n');
  }

  QString m_permission;
  QString m_log;
};

bool parseOptions(const QCoreApplication& app, FakeOptions& options) {
  QCommandLineParser parser;
  const QCommandLineOption png(u"png"_s, u"Answer Screenshot with a copy of FILE."_s, u"FILE"_s);
  const QCommandLineOption uri(u"uri"_s, u"Answer Screenshot with this URI."_s, u"URI"_s);
  const QCommandLineOption size(u"size"_s, u"Answer Screenshot with a coded still."_s, u"WxH"_s);
  const QCommandLineOption stillDir(u"still-dir"_s, u"Make the copies in DIR."_s, u"DIR"_s);
  const QCommandLineOption response(u"response"_s, u"The response code."_s, u"N"_s, u"0"_s);
  const QCommandLineOption stillResponse(u"still-response"_s, u"Screenshot's own response code."_s,
                                         u"N"_s);
  const QCommandLineOption never(u"never"_s, u"Never respond."_s);
  const QCommandLineOption broken(u"broken"_s, u"Answer with a file of garbage."_s);
  const QCommandLineOption noScreenshot(u"no-screenshot"_s, u"Offer only PickColor."_s);
  const QCommandLineOption color(u"color"_s, u"PickColor's answer, 0..255."_s, u"R,G,B"_s,
                                 u"0,0,0"_s);
  const QCommandLineOption delay(u"delay"_s, u"Wait before responding."_s, u"MS"_s, u"0"_s);
  const QCommandLineOption log(u"log"_s, u"Append a line per call."_s, u"FILE"_s);
  const QCommandLineOption version(u"version"_s, u"The interface's version."_s, u"N"_s, u"2"_s);
  const QCommandLineOption ownHandle(u"own-handle"_s, u"Ignore handle_token."_s);
  const QCommandLineOption unanswered(u"unanswered"_s, u"Leave introspect or version unanswered."_s,
                                      u"QUESTION"_s);
  const QCommandLineOption registry(u"registry"_s, u"Offer the host registry."_s);
  const QCommandLineOption permission(u"permission"_s,
                                      u"Keep a permission store whose entry for stills is no, yes, "
                                      u"none (no entry) or silent (no answer)."_s,
                                      u"ENTRY"_s);
  const QCommandLineOption exit(u"exit"_s, u"Leave the bus after-handle or after-response."_s,
                                u"WHEN"_s);
  parser.addOptions({png, size, uri, stillDir, response, stillResponse, never, broken, noScreenshot,
                     color, delay, log, version, ownHandle, exit, unanswered, registry,
                     permission});
  parser.addHelpOption();
  parser.process(app);

  bool ok = true;
  options.png = parser.value(png);
  if (parser.isSet(uri)) options.uri = parser.value(uri);
  options.stillDir = parser.value(stillDir);
  if (parser.isSet(size)) {
    const QStringList sides = parser.value(size).split(u'x');
    bool wide = false;
    bool high = false;
    if (sides.size() == 2) options.size = QSize(sides[0].toInt(&wide), sides[1].toInt(&high));
    ok = ok && wide && high && options.size.isValid();
  }
  options.log = parser.value(log);
  options.unanswered = parser.value(unanswered);
  ok = ok && (options.unanswered.isEmpty() || options.unanswered == u"introspect"_s ||
              options.unanswered == u"version"_s);
  options.never = parser.isSet(never);
  options.broken = parser.isSet(broken);
  options.noScreenshot = parser.isSet(noScreenshot);
  options.ownHandle = parser.isSet(ownHandle);
  options.registry = parser.isSet(registry);
  options.permission = parser.value(permission);
  ok = ok && (!parser.isSet(permission) ||
              QStringList{u"no"_s, u"yes"_s, u"none"_s, u"silent"_s}.contains(options.permission));
  if (parser.isSet(exit)) {
    const QString when = parser.value(exit);
    options.exit = when == u"after-handle"_s     ? Exit::AfterHandle
                   : when == u"after-response"_s ? Exit::AfterResponse
                                                 : Exit::Never;
    ok = ok && options.exit != Exit::Never;
  }
  bool parsed = false;
  options.response = parser.value(response).toUInt(&parsed);
  ok = ok && parsed;
  if (parser.isSet(stillResponse)) {
    options.stillResponse = parser.value(stillResponse).toUInt(&parsed);
    ok = ok && parsed;
  }
  options.version = parser.value(version).toUInt(&parsed);
  ok = ok && parsed;
  options.delayMs = parser.value(delay).toInt(&parsed);
  ok = ok && parsed && options.delayMs >= 0;
  // Any number passes, out of range or not a number, for tests of what the client makes of it.
  const QStringList channels = parser.value(color).split(u',');
  ok = ok && channels.size() == 3;
  for (int i = 0; ok && i < 3; ++i) {
    options.color[i] = channels[i].toDouble(&parsed);
    ok = parsed;
  }
  return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  FakeOptions options;
  if (!parseOptions(app, options)) {
    std::fprintf(stderr, "fake_portal: bad option value (see --help)\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  FakePortal portal(options);
  FakePermissionStore store(options.permission, options.log);
  if (!options.permission.isEmpty() &&
      (!bus.registerVirtualObject(kStorePath, &store) || !bus.registerService(kStoreService))) {
    std::fprintf(stderr, "fake_portal: cannot take the permission store's name\n");
    return 1;
  }
  if (!bus.registerVirtualObject(kDesktopPath, &portal, QDBusConnection::SubPath) ||
      !bus.registerService(kService)) {
    std::fprintf(stderr, "fake_portal: cannot take the portal's name on the session bus\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
