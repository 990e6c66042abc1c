#pragma once
// A fake portal on a private bus in a fresh folder, that logs each call a line there, with a
// connection of the test's own to that bus. One a test function: made in init(), gone in
// cleanup(). Needs FAKE_PORTAL, the fake's path.

#include <QDBusConnection>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "PortalBus.h"

class LoggedPortal {
 public:
  LoggedPortal() { m_ready = m_dir.isValid() && m_bus.start(m_dir.path()); }
  LoggedPortal(const LoggedPortal&) = delete;
  LoggedPortal& operator=(const LoggedPortal&) = delete;
  ~LoggedPortal() {
    if (!m_connection) return;
    const QString name = m_connection->name();
    m_connection.reset();
    QDBusConnection::disconnectFromBus(name);
  }

  // Whether the bus runs.
  [[nodiscard]] bool ready() const { return m_ready; }
  // Starts the fake with these options and connects to the bus.
  bool start(const QStringList& args) {
    if (!m_bus.startPortal(
            args + QStringList{QStringLiteral("--log"), m_dir.filePath(QStringLiteral("log"))},
            m_dir.path()))
      return false;
    m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
        m_bus.address(),
        QStringLiteral("portal-test-") + QString::number(QDateTime::currentMSecsSinceEpoch())));
    return m_connection->isConnected();
  }

  [[nodiscard]] QDBusConnection& connection() { return *m_connection; }
  [[nodiscard]] QString address() const { return m_bus.address(); }
  [[nodiscard]] QString filePath(const QString& name) const { return m_dir.filePath(name); }
  // The fake's calls so far, a line each.
  [[nodiscard]] QStringList log() const {
    QFile file(m_dir.filePath(QStringLiteral("log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

 private:
  QTemporaryDir m_dir;
  PortalBus m_bus;
  std::unique_ptr<QDBusConnection> m_connection;
  bool m_ready = false;
};
