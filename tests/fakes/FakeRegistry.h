#pragma once
// The portal's host registry (org.freedesktop.host.portal.Registry) in a fake portal, kept as
// xdg-desktop-portal 1.19 on keeps it: a connection registers its app id once, before its first
// call of the portal's; a second registration, or one after such a call, is an error and changes
// nothing. A fake that does not offer it answers as a portal before it does.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

class FakeRegistry {
 public:
  static constexpr char kInterface[] = "org.freedesktop.host.portal.Registry";

  explicit FakeRegistry(bool offered) : m_offered(offered) {}

  // Answers Register, and notes every other call to the portal's object as the caller's first
  // call. Returns the line to log for Register where the registry is offered, else an empty one;
  // handled tells whether the message was Register.
  QString take(const QDBusMessage& message, const QDBusConnection& connection, bool& handled) {
    QMutexLocker locker(&m_mutex);
    handled = message.interface() == QLatin1String(kInterface);
    if (!handled) {
      if (message.interface() != QLatin1String("org.freedesktop.DBus.Introspectable"))
        m_called.insert(message.service());
      return {};
    }
    if (!m_offered) {
      connection.send(message.createErrorReply(
          QDBusError::UnknownMethod,
          QStringLiteral("No such interface “%1”").arg(QLatin1String(kInterface))));
      return {};
    }
    const QString appId = message.arguments().value(0).toString();
    if (message.signature() != QLatin1String("sa{sv}")) {
      connection.send(message.createErrorReply(QDBusError::InvalidArgs, message.signature()));
      return QStringLiteral("Register bad ") + message.signature();
    }
    if (m_called.contains(message.service()) || m_appIds.contains(message.service())) {
      m_called.insert(message.service());
      connection.send(message.createErrorReply(
          QStringLiteral("org.freedesktop.portal.Error.Failed"),
          QStringLiteral("Could not register app ID: Connection already associated with an "
                         "application ID")));
      return QStringLiteral("Register refused ") + appId;
    }
    m_appIds.insert(message.service(), appId);
    m_called.insert(message.service());
    connection.send(message.createReply());
    return QStringLiteral("Register ") + appId;
  }

  // The caller's app id: empty for one that did not register.
  [[nodiscard]] QString appIdOf(const QString& caller) const {
    QMutexLocker locker(&m_mutex);
    return m_appIds.value(caller);
  }

 private:
  bool m_offered;
  mutable QMutex m_mutex;
  QSet<QString> m_called;            // callers that have called the portal
  QHash<QString, QString> m_appIds;  // registered callers
};
