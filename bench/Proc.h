#pragma once
// What the benchmarks read about a process from /proc: its memory, its CPU time, its context
// switches and its open descriptors.

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <cstring>

namespace proc {

using namespace Qt::StringLiterals;

inline QByteArray read(pid_t pid, const QString& name) {
  QFile file(u"/proc/%1/%2"_s.arg(pid).arg(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The figure after name in a "Name:   123 kB" line of a status file, 0 when there is none.
inline long long statusField(const QByteArray& status, const char* name) {
  for (const QByteArray& line : status.split('\n'))
    if (line.startsWith(name))
      return line.mid(int(std::strlen(name))).trimmed().split(' ')[0].toLongLong();
  return 0;
}

// A "Name:   123 kB" figure from /proc/<pid>/status, in KiB.
inline long long statusKiB(pid_t pid, const char* name) {
  return statusField(read(pid, u"status"_s), name);
}

// utime + stime of all the process's threads, from /proc/<pid>/stat; in clock ticks of 10 ms.
inline double cpuSeconds(pid_t pid) {
  const QByteArray stat = read(pid, u"stat"_s);
  // The command name in parentheses may hold blanks; the fields after it start with field 3.
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  const double ticks = static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong());
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// This process's CPU time, in microseconds' resolution.
inline double ownCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What one thread has done so far: its time on a CPU, from the nanoseconds of its schedstat
// (finer than the clock ticks of cpuSeconds, for figures of a few tens of milliseconds), and how
// often it gave up the CPU, from its status: voluntarily (a wait for a timer, an event or a reply
// ended; each one is a wakeup) and involuntarily (preempted).
struct Counts {
  double runMs = 0;
  long long voluntary = 0, involuntary = 0;
};

// By thread id: the process's own figures count its main thread only, and a thread that ends
// takes its figures with it.
using Threads = QMap<QString, Counts>;

inline Threads threadCounts(pid_t pid) {
  Threads threads;
  const QDir tasks(u"/proc/%1/task"_s.arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString folder = u"task/"_s + task;
    const QByteArray status = read(pid, folder + u"/status"_s);
    Counts& c = threads[task];
    c.runMs = read(pid, folder + u"/schedstat"_s).split(' ').value(0).toDouble() / 1e6;
    c.voluntary = statusField(status, "voluntary_ctxt_switches:");
    c.involuntary = statusField(status, "nonvoluntary_ctxt_switches:");
  }
  return threads;
}

// What the threads at the second reading did since the first; one that ended between the two is
// missed, one that started is counted whole.
inline Counts since(const Threads& before, const Threads& after) {
  Counts sum;
  for (auto it = after.begin(); it != after.end(); ++it) {
    const Counts start = before.value(it.key());
    sum.runMs += it->runMs - start.runMs;
    sum.voluntary += it->voluntary - start.voluntary;
    sum.involuntary += it->involuntary - start.involuntary;
  }
  return sum;
}

// The CPU time of all the process's threads so far, in ms.
inline double scheduledMs(pid_t pid) {
  return since({}, threadCounts(pid)).runMs;
}

inline qsizetype openDescriptors(pid_t pid) {
  return QDir(u"/proc/%1/fd"_s.arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
}

}  // namespace proc
