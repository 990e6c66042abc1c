#pragma once
// For one test case against the fake KWin: a folder of its own, a private session bus in it (with
// the fake portal when started), a connection of the test's to that bus, and the fake KWin on it,
// which logs its calls into the folder's kwin.log. Needs FAKE_KWIN and FAKE_PORTAL, the fakes'
// paths.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "PortalBus.h"

class KwinTestBus {
 public:
  KwinTestBus() = default;
  KwinTestBus(const KwinTestBus&) = delete;
  KwinTestBus& operator=(const KwinTestBus&) = delete;
  ~KwinTestBus() { close(); }

  // The folder, the bus and the connection, named after the case.
  bool open(int testCase) {
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid() || !m_session.start(m_dir->path())) return false;
    m_connectionName = QStringLiteral("kwin-test-%1").arg(testCase);
    return QDBusConnection::connectToBus(m_session.address(), m_connectionName).isConnected();
  }

  // KWin first, then the connection, the bus and the folder.
  void close() {
    if (m_kwin.state() != QProcess::NotRunning) {
      m_kwin.kill();
      m_kwin.waitForFinished();
    }
    if (!m_connectionName.isEmpty()) QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
    m_session.stop();
    m_dir.reset();
  }

  bool startKwin(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_session.address());
    m_kwin.setProcessEnvironment(env);
    m_kwin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_kwin.start(QStringLiteral(FAKE_KWIN),
                 args + QStringList{QStringLiteral("--log"), filePath(QStringLiteral("kwin.log"))});
    if (!m_kwin.waitForStarted(kStartTimeoutMs)) return false;
    while (!m_kwin.canReadLine())
      if (!m_kwin.waitForReadyRead(kStartTimeoutMs)) return false;
    return m_kwin.readLine().trimmed() == "ready";
  }

  // KWin gone, as when it quits: its name leaves the bus.
  void stopKwin() {
    m_kwin.terminate();
    m_kwin.waitForFinished();
  }

  // A call of the connection's to KWin's name, answered only after all it sent before (unloads
  // that nobody waits for, say).
  void syncWithKwin() const {
    connection().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")));
  }

  // The lines of the folder's log file name.
  [[nodiscard]] QStringList logLines(const QString& name) const {
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  [[nodiscard]] QString folder() const { return m_dir->path(); }
  [[nodiscard]] QString filePath(const QString& name) const { return m_dir->filePath(name); }
  [[nodiscard]] QDBusConnection connection() const { return QDBusConnection(m_connectionName); }
  PortalBus& session() { return m_session; }

 private:
  static constexpr int kStartTimeoutMs = 10000;

  std::unique_ptr<QTemporaryDir> m_dir;
  PortalBus m_session;
  QString m_connectionName;
  QProcess m_kwin;
};
