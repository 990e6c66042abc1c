#pragma once
// A session of the desktop portal's (ScreenCast, GlobalShortcuts), once its CreateSession has
// answered with the session's object: its Closed signal, heard only from the portal itself, and
// the portal leaving the bus, each end it; close() ends it from this side (Session.Close).

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

class QDBusMessage;

class PortalSession : public QObject {
  Q_OBJECT
 public:
  explicit PortalSession(const QDBusConnection& bus, QObject* parent = nullptr);
  ~PortalSession() override;

  // Follows the session at handle, in place of one open before (closed first).
  void open(const QString& handle);
  // Session.Close where a session is open; nothing is told.
  void close();
  [[nodiscard]] bool isOpen() const { return !m_handle.isEmpty(); }
  // The session's object; empty when none is open.
  [[nodiscard]] const QString& handle() const { return m_handle; }

 Q_SIGNALS:
  // The desktop ended the session (Closed), or the portal left the bus (portalLeft). It is over:
  // nothing is left to close.
  void ended(bool portalLeft);

 private Q_SLOTS:
  void onClosed(const QDBusMessage& message);

 private:
  void forget();

  QDBusConnection m_bus;
  QString m_handle;
  QDBusServiceWatcher m_owner;
};
