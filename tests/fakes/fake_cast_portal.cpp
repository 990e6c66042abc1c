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
#include <QCommandLineParser>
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

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kDesktopPath = u"/org/freedesktop/portal/desktop"_s;
const QString kRequestPathPrefix = u"/org/freedesktop/portal/desktop/request/"_s;
const QString kSessionPathPrefix = u"/org/freedesktop/portal/desktop/session/"_s;
const QString kCastInterface = u"org.freedesktop.portal.ScreenCast"_s;
const QString kRequestInterface = u"org.freedesktop.portal.Request"_s;
const QString kSessionInterface = u"org.freedesktop.portal.Session"_s;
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
    QString sender = message.service().mid(1);
    const QString handle = kRequestPathPrefix + sender.replace(u'.', u'_') + u'/' +
                           options.value(u"handle_token"_s).toString();
    QString line = step;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
      if (it.key() != u"handle_token"_s && it.key() != u"session_handle_token"_s)
        line += u' ' + it.key() + u'=' + it.value().toString();
    if (step == u"Start"_s) line += u" parent_window="_s + args.value(1).toString();
    log(line);
    if (step == u"SelectSources"_s) m_token = options.value(u"restore_token"_s).toString();

    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    if (step == m_options.exitAfter) {
      leave(connection);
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
    QTimer::singleShot(
        0, QCoreApplication::instance(), [this, connection, caller, handle, response, results] {
          if (m_closed.contains(handle)) return;
          log(u"Response %1"_s.arg(response));
          QDBusMessage signal =
              QDBusMessage::createTargetedSignal(caller, handle, kRequestInterface, u"Response"_s);
          signal << response << results;
          connection.send(signal);
        });
    return true;
  }

  // Shortcuts are logged by name and preferred trigger: "BindShortcuts F2=F2 Esc=Esc".
  bool answerKeys(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString step = message.member();
    const QList<QVariant> args = message.arguments();
    const QVariantMap options = qdbus_cast<QVariantMap>(args.last());
    QString sender = message.service().mid(1);
    sender.replace(u'.', u'_');
    const QString handle =
        kRequestPathPrefix + sender + u'/' + options.value(u"handle_token"_s).toString();
    const QString session = kSessionPathPrefix + sender + u"/keys"_s;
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
                         QDBusMessage signal = QDBusMessage::createTargetedSignal(
                             caller, handle, kRequestInterface, u"Response"_s);
                         signal << response << results;
                         connection.send(signal);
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

  // Quits once what was sent has reached the bus.
  static void leave(const QDBusConnection& connection) {
    QTimer::singleShot(0, QCoreApplication::instance(), [connection] {
      [[maybe_unused]] const bool owned = connection.interface()->isServiceRegistered(kService);
      QCoreApplication::exit(0);
    });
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
    if (m_options.exitAfter == message.member()) leave(connection);
    if (m_options.closeSession) {
      QString sender = message.service().mid(1);
      connection.send(QDBusMessage::createTargetedSignal(
          message.service(), kSessionPathPrefix + sender.replace(u'.', u'_') + u"/fake"_s,
          kSessionInterface, u"Closed"_s));
    }
    return true;
  }

  void log(const QString& line) const {
    if (m_options.log.isEmpty()) return;
    QFile file(m_options.log);
    if (file.open(QIODevice::Append | QIODevice::Text)) file.write(line.toUtf8() + '\n');
  }

  FakeOptions m_options;
  FakeRegistry m_registry;
  QString m_token;  // the restore token of the last SelectSources
  QStringList m_closed;
};

bool parseOptions(const QCoreApplication& app, FakeOptions& options) {
  QCommandLineParser parser;
  const QCommandLineOption log(u"log"_s, u"Append a line per call."_s, u"FILE"_s);
  const QCommandLineOption version(u"version"_s, u"The interface's version."_s, u"N"_s, u"4"_s);
  const QCommandLineOption cursors(u"cursor-modes"_s, u"AvailableCursorModes."_s, u"N"_s, u"7"_s);
  const QCommandLineOption noCast(u"no-cast"_s, u"Offer no ScreenCast interface."_s);
  const QCommandLineOption start(u"start-response"_s, u"Start's response."_s, u"N"_s, u"0"_s);
  const QCommandLineOption stale(u"stale-token"_s, u"A token that Start refuses."_s, u"TOKEN"_s);
  const QCommandLineOption token(u"new-token"_s, u"Start's restore token."_s, u"TOKEN"_s);
  const QCommandLineOption never(u"never"_s, u"The step left unanswered."_s, u"STEP"_s);
  const QCommandLineOption exitAfter(u"exit-after"_s, u"Leave the bus after this step's handle."_s,
                                     u"STEP"_s);
  const QCommandLineOption closeSession(u"close-session"_s,
                                        u"End the session once the remote is open."_s);
  const QCommandLineOption streams(u"streams"_s, u"node:x,y,w,h;... (none for an empty list)"_s,
                                   u"LIST"_s, u"42:0,0,1280,720"_s);
  const QCommandLineOption noKeys(u"no-keys"_s, u"Offer no GlobalShortcuts interface."_s);
  const QCommandLineOption bind(u"bind-response"_s, u"BindShortcuts's response."_s, u"N"_s, u"0"_s);
  const QCommandLineOption press(u"press"_s, u"The shortcut pressed and released once bound."_s,
                                 u"NAME"_s);
  const QCommandLineOption registry(u"registry"_s, u"Offer the host registry."_s);
  const QCommandLineOption needsAppId(u"needs-app-id"_s,
                                      u"Refuse the shortcuts to a caller without an app id."_s);
  parser.addOptions({log, version, cursors, noCast, start, stale, token, never, exitAfter,
                     closeSession, streams, noKeys, bind, press, registry, needsAppId});
  parser.process(app);
  options.log = parser.value(log);
  options.noCast = parser.isSet(noCast);
  options.staleToken = parser.value(stale);
  options.newToken = parser.value(token);
  options.never = parser.value(never);
  options.exitAfter = parser.value(exitAfter);
  options.closeSession = parser.isSet(closeSession);
  options.noKeys = parser.isSet(noKeys);
  options.press = parser.value(press);
  options.registry = parser.isSet(registry);
  options.needsAppId = parser.isSet(needsAppId);
  bool ok = true;
  bool parsed = false;
  options.version = parser.value(version).toUInt(&parsed);
  ok = ok && parsed;
  options.cursorModes = parser.value(cursors).toUInt(&parsed);
  ok = ok && parsed;
  options.startResponse = parser.value(start).toUInt(&parsed);
  ok = ok && parsed;
  options.bindResponse = parser.value(bind).toUInt(&parsed);
  ok = ok && parsed;
  if (parser.value(streams) == u"none"_s) return ok;
  for (const QString& stream : parser.value(streams).split(u';')) {
    const QStringList parts = stream.split(u':');
    const QStringList place = parts.value(1).split(u',');
    ok = ok && parts.size() == 2 && place.size() == 4;
    if (!ok) break;
    options.streams.append({parts[0].toUInt(), QPoint(place[0].toInt(), place[1].toInt()),
                            QSize(place[2].toInt(), place[3].toInt())});
  }
  return ok;
}

}  // namespace

Q_DECLARE_METATYPE(Stream)

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  qDBusRegisterMetaType<Stream>();
  qDBusRegisterMetaType<QList<Stream>>();
  FakeOptions options;
  if (!parseOptions(app, options)) {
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
