#pragma once
// One request of the desktop portal's, over its whole life: the call made once the connection's
// registration has been answered (PortalRegistry), with a fresh handle_token in its options; its
// Response followed from before the call is sent (the portal may answer before its reply to the
// call is read) and heard only from the portal itself, at the path that the portal's reply names
// (portals before handle_token choose it themselves); and its end, told once: answered, or failed
// with the call's error, with no answer within the timeout (the request is closed then, so that
// no dialog stays up for nobody), or with the portal leaving the bus, which takes its requests
// with it. A request closed, or destroyed while under way, is closed at the portal and tells
// nothing.

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <chrono>

#include "platform/dbus/BusCall.h"

class QDBusMessage;
class QDBusPendingCallWatcher;

class PortalRequest : public QObject {
  Q_OBJECT
 public:
  explicit PortalRequest(const QDBusConnection& bus, QObject* parent = nullptr);
  ~PortalRequest() override;

  // Calls interface.method(arguments..., options) on the portal, in place of a request under way
  // (closed first). timeout bounds the whole request from now; zero leaves it unbounded. Ends in
  // answered or failed, never before it returns.
  void send(const QString& interface, const QString& method, QList<QVariant> arguments,
            QVariantMap options, std::chrono::milliseconds timeout);
  // Request.Close where the portal holds the request; nothing is told.
  void close();
  [[nodiscard]] bool isActive() const { return m_active; }

 Q_SIGNALS:
  void answered(uint response, const QVariantMap& results);
  // fault: BusFault::NoAnswer for a timeout and for a portal that left the bus.
  void failed(BusFault fault, const QString& detail);

 private Q_SLOTS:
  void onResponse(uint response, const QVariantMap& results, const QDBusMessage& message);

 private:
  void follow(const QString& handle);
  void closeAtPortal();
  void end();
  void fail(BusFault fault, const QString& detail);

  QDBusConnection m_bus;
  bool m_active = false;
  unsigned m_generation = 0;  // of the requests, so that an old one's late steps are dropped
  QString m_handle;           // the request's object, once known
  QDBusPendingCallWatcher* m_call = nullptr;
  QTimer m_timeout;
  QDBusServiceWatcher m_owner;  // the portal's owner, which holds the request
};
