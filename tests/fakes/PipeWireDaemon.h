#pragma once
// A private PipeWire daemon with its session manager (wireplumber, which links a stream to the
// node it names), on a private session bus in a runtime folder of its own; this process's
// PipeWire clients connect to it. All die with the test.

#include <sys/prctl.h>
#include <QDir>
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
    return !QStandardPaths::findExecutable(QStringLiteral("pipewire")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("wireplumber")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
  }

  // folder: the runtime folder (mode 0700), which this process's clients then use.
  bool start(const QString& folder) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString bus = QStringLiteral("unix:path=") + folder + QStringLiteral("/bus");
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder + QStringLiteral("/state"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    qputenv("PIPEWIRE_RUNTIME_DIR", QFile::encodeName(folder));
    qunsetenv("PIPEWIRE_REMOTE");
    if (!run(m_bus, env, QStringLiteral("dbus-daemon"),
             {QStringLiteral("--session"), QStringLiteral("--nofork"),
              QStringLiteral("--nopidfile"), QStringLiteral("--address=") + bus}) ||
        !waitFor(folder + QStringLiteral("/bus")))
      return false;
    if (!run(m_pipewire, env, QStringLiteral("pipewire"), {}) ||
        !waitFor(folder + QStringLiteral("/pipewire-0")))
      return false;
    return run(m_wireplumber, env, QStringLiteral("wireplumber"), {});
  }

  void stop() {
    for (QProcess* process : {&m_wireplumber, &m_pipewire, &m_bus}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(kStopTimeoutMs)) process->kill();
      process->waitForFinished(kStopTimeoutMs);
    }
  }

 private:
  static constexpr int kStartTimeoutMs = 10000;
  static constexpr int kStopTimeoutMs = 3000;

  static void dieWithTheTest() { prctl(PR_SET_PDEATHSIG, SIGKILL); }

  static bool run(QProcess& process, const QProcessEnvironment& env, const QString& program,
                  const QStringList& args) {
    process.setProcessEnvironment(env);
    process.setChildProcessModifier(dieWithTheTest);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    return process.waitForStarted(kStartTimeoutMs);
  }

  static bool waitFor(const QString& socket) {
    for (int waited = 0; waited < kStartTimeoutMs; waited += 20) {
      if (QFile::exists(socket)) return true;
      QThread::msleep(20);
    }
    return false;
  }

  QProcess m_bus;
  QProcess m_pipewire;
  QProcess m_wireplumber;
};
