#pragma once
// A D-Bus call whose reply is heard once, and D-Bus's errors named as the reasons that the back
// ends tell apart. Qt's watcher never reports a call that could not be sent at all (no bus, say):
// that one has failed already, and is told like any other reply, but never before the call
// returns.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <chrono>
#include <functional>

class QDBusError;
class QDBusPendingCallWatcher;
class QObject;

// Why a call failed, as far as a back end can act on it.
enum class BusFault {
  None,
  NoService,     // nobody owns the name, no bus, or the bus could not start the service
  NoMethod,      // the service has no such object, interface, method or property
  BadArguments,  // the service took the arguments for wrong
  NoAnswer,      // no reply in time, or the service left before it replied
  Denied,        // the bus or the service refused the caller
  Other,
};

[[nodiscard]] BusFault busFaultOf(const QDBusError& error);
[[nodiscard]] BusFault busFaultOf(const QDBusMessage& reply);
// "name: message", for the log.
[[nodiscard]] QString describeBusError(const QDBusError& error);
[[nodiscard]] QString describeBusError(const QDBusMessage& reply);

// Sends call and runs then with its reply, or its error, once and on context's thread; never
// where context is gone, or the returned watcher deleted, by then. timeout: as long as the
// reply may take.
QDBusPendingCallWatcher* callBus(const QDBusConnection& bus, const QDBusMessage& call,
                                 std::chrono::milliseconds timeout, QObject* context,
                                 std::function<void(const QDBusMessage&)> then);
