#pragma once
// A private session bus with the fake portal on it, for tests that talk to the portal. The bus
// has no service directories, so nothing on it is started on demand, least of all a real portal;
// both processes die with the test. Needs FAKE_PORTAL, the fake's path.

#include <sys/prctl.h>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>

class PortalBus {
 public:
  PortalBus() = default;
  PortalBus(const PortalBus&) = delete;
  PortalBus& operator=(const PortalBus&) = delete;
  ~PortalBus() { stop(); }

  // Starts the bus, listening in folder (which also takes its configuration).
  bool start(const QString& folder) {
    const QString config = folder + QStringLiteral("/bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray(kConfig).replace("%1", QFile::encodeName(folder))) < 0)
      return false;
    file.close();
    m_bus.setChildProcessModifier(dieWithTheTest);
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                 QStringLiteral("--config-file=") + config});
    if (!m_bus.waitForStarted(kStartTimeoutMs) || !waitForLine(m_bus)) return false;
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    return !m_address.isEmpty();
  }

  // Starts the fake portal with these options; it makes its stills in tempFolder.
  bool startPortal(const QStringList& args, const QString& tempFolder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("TMPDIR"), tempFolder);
    m_portal.setProcessEnvironment(env);
    m_portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_portal.setChildProcessModifier(dieWithTheTest);
    m_portal.start(QStringLiteral(FAKE_PORTAL), args);
    return m_portal.waitForStarted(kStartTimeoutMs) && waitForLine(m_portal) &&
           m_portal.readLine().trimmed() == "ready";
  }

  // The portal first, then the bus.
  void stop() {
    stopProcess(m_portal);
    stopProcess(m_bus);
  }

  [[nodiscard]] QString address() const { return m_address; }

 private:
  static constexpr int kStartTimeoutMs = 10000;
  static constexpr int kStopTimeoutMs = 3000;
  static constexpr char kConfig[] =
      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      "<busconfig>\n"
      "  <type>session</type>\n"
      "  <listen>unix:dir=%1</listen>\n"
      "  <auth>EXTERNAL</auth>\n"
      "  <policy context=\"default\">\n"
      "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
      "    <allow eavesdrop=\"true\"/>\n"
      "    <allow own=\"*\"/>\n"
      "  </policy>\n"
      "</busconfig>\n";

  static void dieWithTheTest() { prctl(PR_SET_PDEATHSIG, SIGKILL); }

  static bool waitForLine(QProcess& process) {
    while (!process.canReadLine())
      if (!process.waitForReadyRead(kStartTimeoutMs)) return false;
    return true;
  }

  static void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(kStopTimeoutMs)) process.kill();
    process.waitForFinished(kStopTimeoutMs);
  }

  QProcess m_bus;
  QProcess m_portal;
  QString m_address;
};
