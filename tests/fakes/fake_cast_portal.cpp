// A stand-in for the desktop portal's ScreenCast and GlobalShortcuts interfaces, for tests on a
// private session bus.
// Like the real service it answers CreateSession, SelectSources and Start with a request handle
// at once and emits that request's Response later, and OpenPipeWireRemote with a descriptor (of
// /dev/null: no PipeWire behind it). The command line says how it answers; each call and each
// Close is logged a line. GlobalShortcuts answers CreateSession and BindShortcuts the same way, and
// can press and release a bound shortcut once it is bound; like GNOME it may refuse the binding
// to a caller without an app id, which it learns from the host registry (FakeRegistry). It prints
// "ready" once it owns its name.

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QFile>
#include <QRect>
#include <QTimer>
#include <cstdio>

#include "FakeRegistry.h"
#include "FakeRequests.h"

using namespace Qt::StringLiterals;

namespace {

using fakePortal::kDesktopPath;
using fakePortal::kRequestInterface;
using fakePortal::kService;
using fakePortal::kSessionInterface;
using fakePortal::kSessionPathPrefix;
const QString kCastInterface = u"org.freedesktop.portal.ScreenCast"_s;
const QString kKeysInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;

// Position and size as given, far beyond any desktop too: no QRect, which would count with them.
struct Stream {
  uint node = 0;
  QPoint position;
  QSize size;
};

// As Start's streams: a(ua{sv}), the place as position and size, each (ii).
QDBusArgument& operator<<(QDBusArgument& argument, const Stream& stream) {
  argument.beginStructure();
  argument << stream.node
           << QVariantMap{{u"position"_s, stream.position},
                          {u"size"_s, stream.size},
                          {u"source_type"_s, 1u}};
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Stream& stream) {
  QVariantMap properties;
  argument.beginStructure();
  argument >> stream.node >> properties;
  argument.endStructure();
  return argument;
}

struct FakeOptions {
  QString log;
  uint version = 4;
  uint cursorModes = 7;
  bool noCast = false;
  uint startResponse = 0;
  QString staleToken;         // a restore token that Start refuses with 2
  QString newToken;           // the restore token Start hands out; none when empty
  QString never;              // the step left unanswered
  QString exitAfter;          // the step after whose handle (or remote) the fake leaves the bus
  bool closeSession = false;  // the desktop ends the session once the remote is open
  QList<Stream> streams;
  bool noKeys = false;  // no GlobalShortcuts interface
  uint bindResponse = 0;
  QString press;            // the shortcut pressed and released once bound
  bool registry = false;    // offer the host registry
  bool needsAppId = false;  // refuse BindShortcuts (2) to a caller without an app id
};

class FakeCastPortal : public QDBusVirtualObject {
 public:
  explicit FakeCastPortal(const FakeOptions& options)
      : m_options(options), m_registry(options.registry) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    bool registration = false;
    const QString registered = m_registry.take(message, connection, registration);
    if (!registered.isEmpty()) log(registered);
    if (registration) return true;
    if (message.path() == kDesktopPath &&
        message.interface() == u"org.freedesktop.DBus.Properties"_s)
      return answerProperties(message, connection);
    if (message.path() == kDesktopPath && message.interface() == kCastInterface) {
      if (m_options.noCast) {
        connection.send(message.createErrorReply(QDBusError::UnknownInterface, kCastInterface));
        return true;
      }
      if (message.member() == u"OpenPipeWireRemote"_s) return openRemote(message, connection);
      return answerRequest(message, connection);
    }
    if (message.path() == kDesktopPath && message.interface() == kKeysInterface) {
      if (m_options.noKeys) {
        connection.send(message.createErrorReply(QDBusError::UnknownInterface, kKeysInterface));
        return true;
      }
      return answerKeys(message, connection);
    }
    if (message.member() == u"Close"_s &&
        (message.interface() == kRequestInterface || message.interface() == kSessionInterface)) {
      log(u"Close "_s + (message.interface() == kSessionInterface ? u"session"_s : u"request"_s));
      m_closed << message.path();
      connection.send(message.createReply());
      return true;
    }
    return false;
  }

 private:
  bool answerProperties(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.arguments().value(0).toString() != kCastInterface || m_options.noCast) {
      connection.send(message.createErrorReply(QDBusError::UnknownInterface, u"no"_s));
      return true;
    }
    const QVariantMap all{{u"version"_s, m_options.version},
                          {u"AvailableSourceTypes"_s, 3u},
                          {u"AvailableCursorModes"_s, m_options.cursorModes}};
    connection.send(message.createReply(QVariant::fromValue(all)));
    return true;
  }

  bool answerRequest(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString step = message.member();
    const QList<QVariant> args = message.arguments();
    const QVariantMap options = qdbus_cast<QVariantMap>(args.last());
    const QString sender = fakePortal::senderPart(message);
    const QString handle =
        fakePortal::requestHandle(message, options.value(u"handle_token"_s).toString());
    QString line = step;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
      if (it.key() != u"handle_token"_s && it.key() != u"session_handle_token"_s)
        line += u' ' + it.key() + u'=' + it.value().toString();
    if (step == u"Start"_s) line += u" parent_window="_s + args.value(1).toString();
    log(line);
    if (step == u"SelectSources"_s) m_token = options.value(u"restore_token"_s).toString();

    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    if (step == m_options.exitAfter) {
      fakePortal::leaveBus(connection);
      return true;
    }
    if (step == m_options.never) return true;
    uint response = 0;
    QVariantMap results;
    if (step == u"CreateSession"_s) {
      results.insert(u"session_handle"_s, kSessionPathPrefix + sender + u"/fake"_s);
    } else if (step == u"Start"_s) {
      response =
          !m_token.isEmpty() && m_token == m_options.staleToken ? 2 : m_options.startResponse;
      if (response == 0) results = started();
    }
    const QString caller = message.service();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [this, connection, caller, handle, response, results] {
                         if (m_closed.contains(handle)) return;
                         log(u"Response %1"_s.arg(response));
                         fakePortal::respond(connection, caller, handle, response, results);
                       });
    return true;
  }

  // Shortcuts are logged by name and preferred trigger: "BindShortcuts F2=F2 Esc=Esc".
  bool answerKeys(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString step = message.member();
    const QList<QVariant> args = message.arguments();
    const QVariantMap options = qdbus_cast<QVariantMap>(args.last());
    const QString handle =
        fakePortal::requestHandle(message, options.value(u"handle_token"_s).toString());
    const QString session = kSessionPathPrefix + fakePortal::senderPart(message) + u"/keys"_s;
    QString line = step;
    if (step == u"BindShortcuts"_s) {
      const QDBusArgument shortcuts = args.value(1).value<QDBusArgument>();
      shortcuts.beginArray();
      while (!shortcuts.atEnd()) {
        QString name;
        QVariantMap properties;
        shortcuts.beginStructure();
        shortcuts >> name >> properties;
        shortcuts.endStructure();
        line += u' ' + name + u'=' + properties.value(u"preferred_trigger"_s).toString();
      }
      shortcuts.endArray();
      line += u" parent_window="_s + args.value(2).toString();
    }
    log(line);
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    const bool binding = step == u"BindShortcuts"_s;
    uint response = binding ? m_options.bindResponse : 0;
    if (binding && m_options.needsAppId && m_registry.appIdOf(message.service()).isEmpty()) {
      log(u"Discarded shortcut bind request from application with an invalid app_id"_s);
      response = 2;
    }
    QVariantMap results;
    if (!binding) results.insert(u"session_handle"_s, session);
    const QString caller = message.service();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [this, connection, caller, handle, response, results, binding, session] {
                         fakePortal::respond(connection, caller, handle, response, results);
                         if (binding && response == 0 && !m_options.press.isEmpty())
                           pressAndRelease(connection, caller, session);
                       });
    return true;
  }

  void pressAndRelease(const QDBusConnection& connection, const QString& caller,
                       const QString& session) {
    for (const QString& member : {u"Activated"_s, u"Deactivated"_s}) {
      QDBusMessage signal =
          QDBusMessage::createTargetedSignal(caller, kDesktopPath, kKeysInterface, member);
      signal << QVariant::fromValue(QDBusObjectPath(session)) << m_options.press << qulonglong(0)
             << QVariantMap();
      connection.send(signal);
      log(member + u' ' + m_options.press);
    }
  }

  QVariantMap started() const {
    QVariantMap results{{u"streams"_s, QVariant::fromValue(m_options.streams)}};
    if (!m_options.newToken.isEmpty()) results.insert(u"restore_token"_s, m_options.newToken);
    return results;
  }

  bool openRemote(const QDBusMessage& message, const QDBusConnection& connection) {
    log(u"OpenPipeWireRemote"_s);
    const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fd))));
    ::close(fd);
    if (m_options.exitAfter == message.member()) fakePortal::leaveBus(connection);
    if (m_options.closeSession) {
      connection.send(QDBusMessage::createTargetedSignal(
          message.service(), kSessionPathPrefix + fakePortal::senderPart(message) + u"/fake"_s,
          kSessionInterface, u"Closed"_s));
    }
    return true;
  }

  void log(const QString& line) const { m_log.add(line); }

  FakeOptions m_options;
  FakeLog m_log{m_options.log};
  FakeRegistry m_registry;
  QString m_token;  // the restore token of the last SelectSources
  QStringList m_closed;
};

bool readOptions(const QCoreApplication& app, FakeOptions& options) {
  using namespace fakeOption;
  const auto streams = [&options](const QStringList& values) {
    if (values.value(0) == u"none"_s) return true;
    for (const QString& stream : values.value(0).split(u';')) {
      const QStringList parts = stream.split(u':');
      const QStringList place = parts.value(1).split(u',');
      if (parts.size() != 2 || place.size() != 4) return false;
      options.streams.append({parts[0].toUInt(), QPoint(place[0].toInt(), place[1].toInt()),
                              QSize(place[2].toInt(), place[3].toInt())});
    }
    return true;
  };
  return parseOptions(
      app,
      {text(u"log"_s, u"Append a line per call."_s, u"FILE"_s, options.log),
       number(u"version"_s, u"The interface's version."_s, options.version, u"4"_s),
       number(u"cursor-modes"_s, u"AvailableCursorModes."_s, options.cursorModes, u"7"_s),
       flag(u"no-cast"_s, u"Offer no ScreenCast interface."_s, options.noCast),
       number(u"start-response"_s, u"Start's response."_s, options.startResponse, u"0"_s),
       text(u"stale-token"_s, u"A token that Start refuses."_s, u"TOKEN"_s, options.staleToken),
       text(u"new-token"_s, u"Start's restore token."_s, u"TOKEN"_s, options.newToken),
       text(u"never"_s, u"The step left unanswered."_s, u"STEP"_s, options.never),
       text(u"exit-after"_s, u"Leave the bus after this step's handle."_s, u"STEP"_s,
            options.exitAfter),
       flag(u"close-session"_s, u"End the session once the remote is open."_s,
            options.closeSession),
       custom(u"streams"_s, u"node:x,y,w,h;... (none for an empty list)"_s, u"LIST"_s, streams,
              u"42:0,0,1280,720"_s),
       flag(u"no-keys"_s, u"Offer no GlobalShortcuts interface."_s, options.noKeys),
       number(u"bind-response"_s, u"BindShortcuts's response."_s, options.bindResponse, u"0"_s),
       text(u"press"_s, u"The shortcut pressed and released once bound."_s, u"NAME"_s,
            options.press),
       flag(u"registry"_s, u"Offer the host registry."_s, options.registry),
       flag(u"needs-app-id"_s, u"Refuse the shortcuts to a caller without an app id."_s,
            options.needsAppId)});
}

}  // namespace

Q_DECLARE_METATYPE(Stream)

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  qDBusRegisterMetaType<Stream>();
  qDBusRegisterMetaType<QList<Stream>>();
  FakeOptions options;
  if (!readOptions(app, options)) {
    std::fprintf(stderr, "fake_cast_portal: bad option value\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  FakeCastPortal portal(options);
  if (!bus.registerVirtualObject(kDesktopPath, &portal, QDBusConnection::SubPath) ||
      !bus.registerService(kService)) {
    std::fprintf(stderr, "fake_cast_portal: cannot take the portal's name on the session bus\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
