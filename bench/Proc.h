#pragma once
// What the benchmarks read about a process from /proc: its memory, its CPU time, its context
// switches and its open descriptors.

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <cstring>

namespace proc {

using namespace Qt::StringLiterals;

inline QByteArray Read(pid_t pid, const QString& name) {
  QFile file(u"/proc/%1/%2"_s.arg(pid).arg(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The figure after name in a "Name:   123 kB" line of a status file, 0 when there is none.
inline long long StatusField(const QByteArray& status, const char* name) {
  for (const QByteArray& line : status.split('\n'))
    if (line.startsWith(name))
      return line.mid(int(std::strlen(name))).trimmed().split(' ')[0].toLongLong();
  return 0;
}

// A "Name:   123 kB" figure from /proc/<pid>/status, in KiB.
inline long long StatusKiB(pid_t pid, const char* name) {
  return StatusField(Read(pid, u"status"_s), name);
}

// utime + stime of all the process's threads, from /proc/<pid>/stat; in clock ticks of 10 ms.
inline double CpuSeconds(pid_t pid) {
  const QByteArray stat = Read(pid, u"stat"_s);
  // The command name in parentheses may hold blanks; the fields after it start with field 3.
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  const double ticks = static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong());
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// This process's CPU time, in microseconds' resolution.
inline double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU time of all the process's threads, in ns from /proc/<pid>/task/*/schedstat; finer than
// the clock ticks of CpuSeconds, for figures of a few tens of milliseconds.
inline double ScheduledMs(pid_t pid) {
  double ns = 0;
  const QDir tasks(u"/proc/%1/task"_s.arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile file(tasks.filePath(task + u"/schedstat"_s));
    if (file.open(QIODevice::ReadOnly)) ns += file.readAll().split(' ').value(0).toDouble();
  }
  return ns / 1e6;
}

// How often the process's threads gave up the CPU: voluntarily (a wait for a timer, an event or
// input; each one is a wakeup) and involuntarily (preempted).
struct Switches {
  long long voluntary = 0, involuntary = 0;
};

// Summed over /proc/<pid>/task/*/status: the process's own status counts its main thread only.
inline Switches ContextSwitches(pid_t pid) {
  Switches sum;
  const QDir tasks(u"/proc/%1/task"_s.arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QByteArray status = Read(pid, u"task/"_s + task + u"/status"_s);
    sum.voluntary += StatusField(status, "voluntary_ctxt_switches:");
    sum.involuntary += StatusField(status, "nonvoluntary_ctxt_switches:");
  }
  return sum;
}

inline qsizetype OpenDescriptors(pid_t pid) {
  return QDir(u"/proc/%1/fd"_s.arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
}

}  // namespace proc
