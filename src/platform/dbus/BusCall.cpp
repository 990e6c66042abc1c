#include "platform/dbus/BusCall.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QPointer>

using namespace Qt::StringLiterals;

BusFault busFaultOf(const QDBusError& error) {
  if (!error.isValid()) return BusFault::None;
  switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::BadAddress:
    case QDBusError::NoNetwork:
      return BusFault::NoService;
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownProperty:
    case QDBusError::NotSupported:
      return BusFault::NoMethod;
    case QDBusError::InvalidArgs:
    case QDBusError::InvalidSignature:
      return BusFault::BadArguments;
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
      return BusFault::NoAnswer;
    case QDBusError::AccessDenied:
      return BusFault::Denied;
    default:
      break;
  }
  // The bus could not start the service, or its name went away.
  if (error.name().startsWith(u"org.freedesktop.DBus.Error.Spawn."_s) ||
      error.name() == u"org.freedesktop.DBus.Error.NameHasNoOwner"_s)
    return BusFault::NoService;
  return BusFault::Other;
}

BusFault busFaultOf(const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ReplyMessage) return BusFault::None;
  if (reply.type() != QDBusMessage::ErrorMessage) return BusFault::Other;
  return busFaultOf(QDBusError(reply));
}

QString describeBusError(const QDBusError& error) {
  return error.name() + u": "_s + error.message();
}

QString describeBusError(const QDBusMessage& reply) {
  return reply.errorName() + u": "_s + reply.errorMessage();
}

QDBusPendingCallWatcher* callBus(const QDBusConnection& bus, const QDBusMessage& call,
                                 std::chrono::milliseconds timeout, QObject* context,
                                 std::function<void(const QDBusMessage&)> then) {
  const QDBusPendingCall pending = bus.asyncCall(call, static_cast<int>(timeout.count()));
  auto* watcher = new QDBusPendingCallWatcher(pending, context);
  auto told = std::make_shared<bool>(false);
  const auto tell = [watcher, told, then = std::move(then)] {
    if (std::exchange(*told, true)) return;
    watcher->deleteLater();
    then(watcher->reply());
  };
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, tell);
  if (pending.isFinished()) {
    QMetaObject::invokeMethod(
        context,
        [guarded = QPointer(watcher), tell] {
          if (guarded) tell();
        },
        Qt::QueuedConnection);
  }
  return watcher;
}
