// A stand-in for the desktop portal's Screenshot interface, for tests on a private session bus.
// Like the real service it answers each call with a request handle at once and emits that
// request's Response later; the command line says what the response is. It may keep the host
// registry (FakeRegistry) and, beside the portal, the permission store's entry for stills. It
// prints "ready" once it owns its name.

#include <QBuffer>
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
#include "FakeRequests.h"

using namespace Qt::StringLiterals;

namespace {

using fakePortal::kDesktopPath;
using fakePortal::kRequestInterface;
using fakePortal::kRequestPathPrefix;
using fakePortal::kService;
const QString kScreenshotInterface = u"org.freedesktop.portal.Screenshot"_s;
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
    const QString handle = fakePortal::requestHandle(message, token);

    QString line = message.member() + u' ' + handle;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
      line += u' ' + it.key() + u'=' + it.value().toString();
    log(line + u" parent_window="_s + message.arguments().at(0).toString());

    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    if (m_options.exit == Exit::AfterHandle) fakePortal::leaveBus(connection);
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
    fakePortal::respond(connection, caller, handle, response, results);
    if (m_options.exit == Exit::AfterResponse) fakePortal::leaveBus(connection);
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

  void log(const QString& line) const { m_log.add(line); }

  FakeOptions m_options;
  FakeLog m_log{m_options.log};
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
  void log(const QString& line) const { m_log.add(line); }

  QString m_permission;
  FakeLog m_log;
};

bool readOptions(const QCoreApplication& app, FakeOptions& options) {
  using namespace fakeOption;
  const auto size = [&options](const QStringList& values) {
    if (values.isEmpty()) return true;
    const QStringList sides = values.last().split(u'x');
    bool wide = false;
    bool high = false;
    if (sides.size() == 2) options.size = QSize(sides[0].toInt(&wide), sides[1].toInt(&high));
    return wide && high && options.size.isValid();
  };
  const auto oneOf = [](QString& target, const QStringList& allowed) {
    return [&target, allowed](const QStringList& values) {
      if (values.isEmpty()) return true;
      target = values.last();
      return allowed.contains(target);
    };
  };
  const auto exit = [&options](const QStringList& values) {
    if (values.isEmpty()) return true;
    options.exit = values.last() == u"after-handle"_s     ? Exit::AfterHandle
                   : values.last() == u"after-response"_s ? Exit::AfterResponse
                                                          : Exit::Never;
    return options.exit != Exit::Never;
  };
  const auto stillResponse = [&options](const QStringList& values) {
    if (values.isEmpty()) return true;
    bool parsed = false;
    options.stillResponse = values.last().toUInt(&parsed);
    return parsed;
  };
  // Any number passes, out of range or not a number, for tests of what the client makes of it.
  const auto color = [&options](const QStringList& values) {
    const QStringList channels = values.value(0).split(u',');
    bool ok = channels.size() == 3;
    for (int i = 0; ok && i < 3; ++i) options.color[i] = channels[i].toDouble(&ok);
    return ok;
  };
  return parseOptions(
             app,
             {text(u"png"_s, u"Answer Screenshot with a copy of FILE."_s, u"FILE"_s, options.png),
              custom(u"uri"_s, u"Answer Screenshot with this URI."_s, u"URI"_s,
                     [&options](const QStringList& values) {
                       if (!values.isEmpty()) options.uri = values.last();
                       return true;
                     }),
              custom(u"size"_s, u"Answer Screenshot with a coded still."_s, u"WxH"_s, size),
              text(u"still-dir"_s, u"Make the copies in DIR."_s, u"DIR"_s, options.stillDir),
              number(u"response"_s, u"The response code."_s, options.response, u"0"_s),
              custom(u"still-response"_s, u"Screenshot's own response code."_s, u"N"_s,
                     stillResponse),
              flag(u"never"_s, u"Never respond."_s, options.never),
              flag(u"broken"_s, u"Answer with a file of garbage."_s, options.broken),
              flag(u"no-screenshot"_s, u"Offer only PickColor."_s, options.noScreenshot),
              custom(u"color"_s, u"PickColor's answer, 0..255."_s, u"R,G,B"_s, color, u"0,0,0"_s),
              number(u"delay"_s, u"Wait before responding."_s, options.delayMs, u"0"_s),
              text(u"log"_s, u"Append a line per call."_s, u"FILE"_s, options.log),
              number(u"version"_s, u"The interface's version."_s, options.version, u"2"_s),
              flag(u"own-handle"_s, u"Ignore handle_token."_s, options.ownHandle),
              custom(u"exit"_s, u"Leave the bus after-handle or after-response."_s, u"WHEN"_s,
                     exit),
              custom(u"unanswered"_s, u"Leave introspect or version unanswered."_s, u"QUESTION"_s,
                     oneOf(options.unanswered, {u"introspect"_s, u"version"_s})),
              flag(u"registry"_s, u"Offer the host registry."_s, options.registry),
              custom(u"permission"_s,
                     u"Keep a permission store whose entry for stills is no, yes, none (no "
                     u"entry) or silent (no answer)."_s,
                     u"ENTRY"_s,
                     oneOf(options.permission, {u"no"_s, u"yes"_s, u"none"_s, u"silent"_s}))}) &&
         options.delayMs >= 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  FakeOptions options;
  if (!readOptions(app, options)) {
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
