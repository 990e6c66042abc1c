#pragma once
// The portal's requests, as the back ends that call the portal follow them (PortalRequests.h).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "platform/PortalRequests.h"

// The Response of one request at a time, heard only from the portal itself, not from another
// client that sends one to the path. The receiver's slot takes (uint, QVariantMap, QDBusMessage).
class PortalResponse {
 public:
  PortalResponse(const QDBusConnection& bus, QObject* receiver, const char* slot)
      : m_bus(bus), m_receiver(receiver), m_slot(slot) {}
  PortalResponse(const PortalResponse&) = delete;
  PortalResponse& operator=(const PortalResponse&) = delete;
  ~PortalResponse() { unfollow(); }

  // A call of the portal's that answers through a request: its options (the last argument) gain
  // a fresh handle_token, and that request is followed from now on, before the call is sent,
  // since the portal may answer before its reply to the call is read.
  [[nodiscard]] QDBusMessage followedCall(const QString& interface, const QString& method,
                                          QList<QVariant> arguments, QVariantMap options) {
    const QString token = freshPortalToken();
    options.insert(QStringLiteral("handle_token"), token);
    follow(portalRequestPath(m_bus.baseService(), token));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
    arguments << options;
    call.setArguments(arguments);
    return call;
  }
  // The request's path as the portal's reply to the call names it: portals before handle_token
  // choose it themselves.
  void followReplied(const QString& handle) {
    if (handle != m_handle) follow(handle);
  }

  // In place of the one followed before.
  void follow(const QString& handle) {
    unfollow();
    m_handle = handle;
    m_bus.connect(kPortalService, m_handle, kPortalRequestInterface, QStringLiteral("Response"),
                  m_receiver, m_slot);
  }
  void unfollow() {
    if (m_handle.isEmpty()) return;
    m_bus.disconnect(kPortalService, m_handle, kPortalRequestInterface, QStringLiteral("Response"),
                     m_receiver, m_slot);
    m_handle.clear();
  }
  // The request followed; empty when none is.
  [[nodiscard]] const QString& handle() const { return m_handle; }
  // Whether the message is the followed request's.
  [[nodiscard]] bool answers(const QDBusMessage& message) const {
    return !m_handle.isEmpty() && message.path() == m_handle;
  }

 private:
  QDBusConnection m_bus;
  QObject* m_receiver;
  const char* m_slot;
  QString m_handle;
};
