#pragma once
// A private PipeWire daemon in a runtime folder of its own, without a session manager (the test
// links its streams itself: PipeWireLinker); this process's PipeWire clients connect to it. It
// dies with the test.

#include <sys/prctl.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <csignal>

class PipeWireDaemon {
 public:
  PipeWireDaemon() = default;
  PipeWireDaemon(const PipeWireDaemon&) = delete;
  PipeWireDaemon& operator=(const PipeWireDaemon&) = delete;
  ~PipeWireDaemon() { stop(); }

  [[nodiscard]] static bool installed() {
    return !QStandardPaths::findExecutable(QStringLiteral("pipewire")).isEmpty();
  }

  // folder: the runtime folder (mode 0700), which this process's clients then use.
  bool start(const QString& folder) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder + QStringLiteral("/state"));
    // No session bus: the daemon's portal module finds none and carries on.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    qputenv("PIPEWIRE_RUNTIME_DIR", QFile::encodeName(folder));
    qunsetenv("PIPEWIRE_REMOTE");
    m_pipewire.setProcessEnvironment(env);
    m_pipewire.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_pipewire.setStandardOutputFile(QProcess::nullDevice());
    m_pipewire.setStandardErrorFile(QProcess::nullDevice());
    m_pipewire.start(QStringLiteral("pipewire"), {});
    if (!m_pipewire.waitForStarted(kStartTimeoutMs)) return false;
    const QString socket = folder + QStringLiteral("/pipewire-0");
    for (int waited = 0; waited < kStartTimeoutMs; waited += kPollMs) {
      if (QFile::exists(socket)) return true;
      QThread::msleep(kPollMs);
    }
    return false;
  }

  void stop() {
    if (m_pipewire.state() == QProcess::NotRunning) return;
    m_pipewire.terminate();
    if (!m_pipewire.waitForFinished(kStopTimeoutMs)) m_pipewire.kill();
    m_pipewire.waitForFinished(kStopTimeoutMs);
  }

 private:
  static constexpr int kStartTimeoutMs = 10000;
  static constexpr int kStopTimeoutMs = 3000;
  static constexpr int kPollMs = 20;

  QProcess m_pipewire;
};
