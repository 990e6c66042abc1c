#pragma once
// The program's app id, told to the portal once per connection through its host registry
// (org.freedesktop.host.portal.Registry, xdg-desktop-portal 1.19 on). A program outside a sandbox
// has no app id otherwise, and GNOME refuses such a program the global keys. The portal takes the
// registration only before the connection's first portal call (after one it answers with an
// error, and the id stays empty for the connection's life), so every conversation with the portal
// waits for it before its first call: the still, the colour, the cast and the global keys. A
// portal without the interface, or one that refuses, leaves the program as it was.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <map>
#include <utility>

#include "platform/PortalRequests.h"
#include "platform/Services.h"

class PortalRegistry {
 public:
  // Bounds the wait for the registry's answer; the call may start a portal that is not running.
  static constexpr std::chrono::milliseconds kTimeout{5000};

  // The session bus connection that the program's portal conversations share. One of their own:
  // Qt may have asked the portal on its default connection already (GNOME's colour scheme, from
  // the portal's Settings), which would leave that one without the app id for good.
  [[nodiscard]] static QDBusConnection sessionBus() {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                         QStringLiteral("tintora_portal"));
  }

  // Runs then once the connection's registration has been answered, at once where it has been
  // already; never, where context is gone by then. The first call on a connection registers.
  static void whenRegistered(const QDBusConnection& bus, QObject* context,
                             std::function<void()> then) {
    Registration& registration = registrations()[keyOf(bus)];
    if (registration.answered) return then();
    registration.waiting.append({QPointer(context), std::move(then)});
    if (std::exchange(registration.asked, true)) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
        QStringLiteral("Register"));
    call << QString::fromLatin1(kApplicationId) << QVariantMap();
    const QDBusPendingCall pending =
        bus.asyncCall(call, static_cast<int>(std::chrono::milliseconds(kTimeout).count()));
    const QString key = keyOf(bus);
    // A call that could not be sent at all (no bus) has failed already, and a watcher never
    // says so.
    if (pending.isFinished()) {
      const QDBusError error = QDBusPendingReply<>(pending).error();
      QTimer::singleShot(0, QCoreApplication::instance(), [key, error] { answered(key, error); });
      return;
    }
    auto* watcher = new QDBusPendingCallWatcher(pending, QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [key, watcher] {
      watcher->deleteLater();
      answered(key, QDBusPendingReply<>(*watcher).error());
    });
  }

 private:
  struct Registration {
    bool asked = false;
    bool answered = false;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
  };

  static std::map<QString, Registration>& registrations() {
    static std::map<QString, Registration> all;
    return all;
  }

  // A connection's name and its unique name on its bus.
  static QString keyOf(const QDBusConnection& bus) {
    return bus.name() + u'\n' + bus.baseService();
  }

  static void answered(const QString& key, const QDBusError& error) {
    // A portal before the registry, or no portal at all: nothing to tell.
    if (error.isValid() && error.type() != QDBusError::UnknownMethod &&
        error.type() != QDBusError::UnknownInterface && error.type() != QDBusError::UnknownObject &&
        error.type() != QDBusError::ServiceUnknown && error.type() != QDBusError::Disconnected)
      qWarning("portal registry: %s: %s", qPrintable(error.name()), qPrintable(error.message()));
    Registration& registration = registrations()[key];
    registration.answered = true;
    const auto waiting = std::exchange(registration.waiting, {});
    for (const auto& [context, then] : waiting)
      if (context) then();
  }
};
