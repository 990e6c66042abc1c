#pragma once
// The measured programs that a benchmark starts and ends itself, with fork and exec: the pid is
// there at once, and nothing of Qt runs between the fork and the exec.

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <vector>

extern char** environ;

namespace child {

// Starts the binary with its arguments and this process's environment, less the entries that
// environment (of NAME=value) replaces, plus these; quiet sends its output to /dev/null. Returns
// its pid, or -1. Everything is prepared before the fork, so that the child only has to exec.
inline pid_t spawn(const QString& binary, const QStringList& environment, bool quiet,
                   const QStringList& arguments = {}) {
  const QByteArray path = binary.toLocal8Bit();
  std::vector<QByteArray> env;
  for (char** e = environ; *e; ++e) {
    const QByteArray entry(*e);
    const QByteArray name = entry.left(entry.indexOf('=') + 1);
    if (std::none_of(environment.begin(), environment.end(),
                     [&](const QString& s) { return s.toLocal8Bit().startsWith(name); }))
      env.push_back(entry);
  }
  for (const QString& s : environment) env.push_back(s.toLocal8Bit());
  std::vector<char*> envp;
  for (QByteArray& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<QByteArray> args = {path};
  for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the benchmark
    if (quiet) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0), dup2(null, 1), dup2(null, 2);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// SIGTERM, as a logout sends it, and after three seconds SIGKILL.
inline void stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    const pid_t ended = waitpid(pid, nullptr, WNOHANG);
    if (ended == pid || ended < 0) return;  // ended now, or already collected
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace child
