// What the program costs while a person does nothing with it, measured from outside the running
// program: its CPU time and its wakeups per second, and the X server's CPU time, in six states:
// the main window shown; the same after a click into its red field, whose caret then blinks;
// minimised into the tray; the same while a key is typed elsewhere five times a second; the
// screen picker open with the pointer still; and the picker open with the pointer moving 30 px
// every 100 ms, back and forth across the screen. Each screen size has a fresh Xvfb with openbox
// and a system tray; the program runs from a folder of its own (so that its setting.ini is private)
// and without a session bus.
//
// The figures are differences of /proc readings at the start and end of each stretch: CPU is
// utime + stime of /proc/<pid>/stat (all threads; clock ticks of 10 ms, so 20 s give 0.5 ms/s),
// and beside it the threads' nanosecond time from their schedstat, for figures below a tick;
// wakeups are the voluntary context switches of /proc/<pid>/task/*/status, thread by thread (a
// thread that ends within a stretch takes its share with it). The pointer is moved through one X
// connection of this process that stays open (a WarpPointer request per move, as xdotool's
// mousemove sends it), so that no process starts per move; this process's own CPU time while it
// moves the pointer is shown beside the figures and is in none of them.
//
// run: bench_idle [--seconds N] [--sizes WxH[,...]] [--states S[,...]] [--baseline PATH]
//                  [--rounds N] [--sample N]
//   --seconds N  length of each measured stretch (20)
//   --sizes      the screen sizes (1920x1080,3840x2160,7680x4320)
//   --states     the states measured (shown,caret,tray,typing,picker,moving)
//   --baseline   another build of the program, measured in the same sessions right before the
//                built one, so that a change is seen against the same servers and the same load
//   --rounds N   measures every state N times (1), the builds taking turns, and prints the
//                medians: on a busy machine one stretch can be far off
//   --sample N   the built program once more, its picker averaging N x N pixels (3, 5 or 9)

#include <sys/wait.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

#include "Child.h"
#include "Desktop.h"
#include "Driver.h"
#include "Proc.h"
#include "Sizes.h"
#include "Stats.h"
#include "Table.h"
#include "XConnection.h"
#include "XSession.h"

using namespace Qt::StringLiterals;
using namespace table;

namespace {

using Clock = std::chrono::steady_clock;

// Time for a start, a minimise or the picker's opening to be over before a stretch begins.
constexpr auto kSettle = std::chrono::seconds(2);
constexpr auto kTick = std::chrono::milliseconds(100);
constexpr int kStep = 30;                                    // pixels the pointer moves each tick
constexpr auto kTypingGap = std::chrono::milliseconds(200);  // 5 keys a second
// The still pointer and the moving one's row keep this far from the program's windows, so that
// the picker's magnifier does not look at the picker itself.
constexpr int kMargin = 100;
constexpr int kWindowWaitMs = 20000;
const QString kMainTitle = u"^Tintora$"_s;
const QString kPickerTitle = u"^屏幕取色"_s;

// The figures of one stretch, per second.
struct Rates {
  double cpuMs = 0, runMs = 0, voluntary = 0, involuntary = 0, serverMs = 0, serverRunMs = 0,
         moverMs = 0;
};

struct Reading {
  Clock::time_point at;
  double cpu = 0, server = 0, own = 0;
  proc::Threads threads, serverThreads;
};

Reading read(pid_t program, pid_t server) {
  Reading r;
  r.at = Clock::now();
  r.cpu = proc::cpuSeconds(program), r.threads = proc::threadCounts(program);
  r.server = proc::cpuSeconds(server), r.serverThreads = proc::threadCounts(server);
  r.own = proc::ownCpuSeconds();
  return r;
}

Rates between(const Reading& a, const Reading& b) {
  const double seconds = std::chrono::duration<double>(b.at - a.at).count();
  const auto msPerSecond = [&](double from, double to) { return (to - from) * 1e3 / seconds; };
  const proc::Counts program = proc::since(a.threads, b.threads);
  return {msPerSecond(a.cpu, b.cpu),
          program.runMs / seconds,
          static_cast<double>(program.voluntary) / seconds,
          static_cast<double>(program.involuntary) / seconds,
          msPerSecond(a.server, b.server),
          proc::since(a.serverThreads, b.serverThreads).runMs / seconds,
          msPerSecond(a.own, b.own)};
}

// The pointer, moved through a connection of this process that stays open.
class Pointer {
 public:
  explicit Pointer(const QString& display) : m_x(display) {}

  [[nodiscard]] bool ready() const { return m_x.ready(); }

  void moveTo(QPoint p) {
    m_at = p;
    xcb_warp_pointer(m_x.get(), XCB_NONE, m_x.root(), 0, 0, 0, 0, static_cast<int16_t>(p.x()),
                     static_cast<int16_t>(p.y()));
    xcb_flush(m_x.get());
  }

  // Moves kStep pixels along the current row every kTick, turning at the screen's edges, until
  // end.
  void sweep(int width, Clock::time_point end) {
    for (Clock::time_point next = Clock::now() + kTick; next < end; next += kTick) {
      std::this_thread::sleep_until(next);
      const int x = m_at.x() + m_direction * kStep;
      if (x < 0 || x >= width) m_direction = -m_direction;
      moveTo({m_at.x() + m_direction * kStep, m_at.y()});
    }
    std::this_thread::sleep_until(end);
  }

  // Where this connection last put the pointer, once the server has done it.
  QPoint settled() {
    m_x.sync();
    return m_at;
  }

 private:
  XConnection m_x;
  QPoint m_at;
  int m_direction = 1;
};

// The pointer as another X client sees it, or (-1, -1).
QPoint seenPointer() {
  const QRegularExpressionMatch m = QRegularExpression(u"x:(\\d+) y:(\\d+)"_s)
                                        .match(driver::run(u"xdotool"_s, {u"getmouselocation"_s}));
  return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-1, -1);
}

// The first mapped window with the title (an xdotool pattern) that is larger than an icon: the
// tray icon's window carries the program's name too. An empty text when none came in time.
QString findWindow(const QString& title) {
  constexpr int kIconSide = 64;
  for (const QString& id : driver::waitForWindows(title, kWindowWaitMs)) {
    const QRect r = driver::windowGeometry(id);
    if (r.width() > kIconSide && r.height() > kIconSide) return id;
  }
  return {};
}

// Whether the window has left the screen and the window manager's list, as a hide() does it;
// an iconified window stays in the list.
bool withdrawn(const QString& window) {
  const QString list = driver::run(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST"_s});
  const QString id = u"0x"_s + QString::number(window.toULongLong(), 16);
  return !driver::visible(window) && !list.contains(id);
}

// A place for the pointer, and a row for it to sweep, clear of the window.
QPoint awayFrom(const QRect& window, QSize screen) {
  const QRect keepOff = window.adjusted(-kMargin, -kMargin, kMargin, kMargin);
  for (const int y : {screen.height() * 7 / 8, screen.height() / 8, screen.height() / 2})
    if (y < keepOff.top() || y > keepOff.bottom()) return {screen.width() / 8, y};
  return {screen.width() / 8, screen.height() - 1};
}

// One row of the table: the figures, or why there are none.
struct Row {
  QString size, program, state;
  Rates rates;
  QString problem;
  bool measured = false, moving = false;
  int rounds = 1;  // of which the figures are the medians
};

// A build of the program to measure: the one built with this benchmark or a baseline; or the
// bare poll, a yardstick for the picker states that opens no window.
struct Build {
  QString name, binary;
  bool bare = false;
  int sample = 0;  // the picker's sample, written into its setting.ini; 0: no such key
};

// Puts the binary into folder, as a hard link where the file system allows it, else as a copy.
bool install(const QString& binary, const QString& folder) {
  const QString target = folder + u"/tintora"_s;
  return ::link(QFile::encodeName(binary).constData(), QFile::encodeName(target).constData()) ==
             0 ||
         QFile::copy(binary, target);
}

// One run of the program on the display, from a folder of its own.
class Program {
 public:
  Program(const QString& display, const Build& build) {
    if (!install(build.binary, m_folder.path())) {
      m_problem = u"the program could not be put into a folder of its own"_s;
      return;
    }
    QFile settings(m_folder.filePath(u"setting.ini"_s));
    if (build.sample > 0 &&
        !(settings.open(QIODevice::WriteOnly) &&
          settings.write("[common]\nsample=" + QByteArray::number(build.sample) + "\n") > 0)) {
      m_problem = u"the program's setting.ini could not be written"_s;
      return;
    }
    settings.close();
    m_pid =
        child::spawn(m_folder.filePath(u"tintora"_s), desktop::programEnvironment(display), true);
    if (build.bare) {
      if (m_pid <= 0) m_problem = u"the bare poll did not start"_s;
      return;
    }
    if (m_pid > 0) m_window = findWindow(kMainTitle);
    if (m_window.isEmpty()) m_problem = u"the main window did not appear"_s;
  }
  ~Program() {
    if (running()) child::stop(m_pid);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  [[nodiscard]] pid_t pid() const { return m_pid; }
  // The main window, or an empty text when it did not come (or the bare poll has none); then
  // problem() tells why.
  [[nodiscard]] const QString& window() const { return m_window; }
  [[nodiscard]] const QString& problem() const { return m_problem; }

  // Collects the program once it has ended, so that its pid is never used after that.
  bool running() {
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) != 0) m_pid = -1;
    return m_pid > 0;
  }

 private:
  QTemporaryDir m_folder;
  pid_t m_pid = -1;
  QString m_window, m_problem;
};

const QStringList kWindowStates = {u"shown"_s, u"caret"_s, u"tray"_s, u"typing"_s};
const QStringList kPickerStates = {u"picker"_s, u"moving"_s};

class Session {
 public:
  Session(QSize size, std::chrono::seconds length, const QStringList& states, int rounds)
      : m_size(size), m_length(length), m_states(states), m_rounds(rounds) {}

  QList<Row> run(const QList<Build>& builds) {
    XSession x;
    QString problem;
    const QString display = desktop::Start(x, m_size, true, problem);
    QList<Row> rows;
    if (display.isEmpty()) {
      for (const Build& build : builds) rows += failed(build, m_states, problem);
      return rows;
    }
    m_server = x.serverPid();
    Pointer pointer(display);
    for (int round = 0; round < m_rounds; ++round) {
      for (const Build& build : builds) {
        if (!pointer.ready()) {
          rows += failed(build, m_states, u"no X connection"_s);
          continue;
        }
        if (wants(kWindowStates) && !build.bare) rows += windowStates(display, build, pointer);
        if (wants(kPickerStates)) rows += pickerStates(display, build, pointer);
      }
    }
    x.stop();
    return rows;
  }

 private:
  [[nodiscard]] bool wants(const QStringList& states) const {
    return std::any_of(states.begin(), states.end(),
                       [&](const QString& s) { return m_states.contains(s); });
  }

  // The main window shown, then minimised into the tray.
  QList<Row> windowStates(const QString& display, const Build& build, Pointer& pointer) {
    Program program(display, build);
    if (program.window().isEmpty()) return failed(build, kWindowStates, program.problem());
    pointer.moveTo(awayFrom(driver::windowGeometry(program.window()), m_size));
    std::this_thread::sleep_for(kSettle);
    QList<Row> rows;
    if (m_states.contains(u"shown"_s)) rows << measure(u"shown"_s, build, program);
    if (m_states.contains(u"caret"_s)) {
      // A click into the red field, as before typing there, leaves its caret blinking.
      const QRect window = driver::windowGeometry(program.window());
      driver::MainWindowPlaces(program.window()).clickRedField();
      pointer.moveTo(awayFrom(window, m_size));
      std::this_thread::sleep_for(kSettle);
      rows << measure(u"caret"_s, build, program);
    }
    if (!m_states.contains(u"tray"_s) && !m_states.contains(u"typing"_s)) return rows;

    driver::xdotool({u"windowminimize"_s, u"--sync"_s, program.window()});
    std::this_thread::sleep_for(kSettle);
    if (!withdrawn(program.window()))
      return rows + failed(build, {u"tray"_s, u"typing"_s},
                           u"the minimised window did not go into the tray"_s);
    if (m_states.contains(u"tray"_s)) rows << measure(u"tray"_s, build, program);
    if (m_states.contains(u"typing"_s))
      rows << measure(u"typing"_s, build, program, [&](Clock::time_point end) { type(end); });
    return rows;
  }

  // Types a letter every kTypingGap until end, through one xdotool run, into whatever has the
  // focus: as a person typing into another program.
  static void type(Clock::time_point end) {
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(kTypingGap);
    const auto keys = (end - Clock::now()) / kTypingGap;
    QStringList args = {u"key"_s, u"--delay"_s, QString::number(gap.count())};
    for (qint64 i = 0; i < keys; ++i) args << u"a"_s;
    driver::run(u"xdotool"_s, args, static_cast<int>(gap.count() * (keys + 20)));
    std::this_thread::sleep_until(end);
  }

  // The screen picker open, with the pointer still and then moving.
  QList<Row> pickerStates(const QString& display, const Build& build, Pointer& pointer) {
    Program program(display, build);
    if (!program.problem().isEmpty()) return failed(build, kPickerStates, program.problem());
    QString picker;
    if (!build.bare) {
      driver::xdotool({u"windowactivate"_s, u"--sync"_s, program.window()});
      driver::xdotool({u"key"_s, u"ctrl+e"_s});
      picker = findWindow(kPickerTitle);
      if (picker.isEmpty())
        return failed(build, kPickerStates, u"the screen picker did not open"_s);
    }
    pointer.moveTo(awayFrom(picker.isEmpty() ? QRect() : driver::windowGeometry(picker), m_size));
    std::this_thread::sleep_for(kSettle);
    QList<Row> rows;
    if (m_states.contains(u"picker"_s)) rows << measure(u"picker"_s, build, program);
    if (!m_states.contains(u"moving"_s)) return rows;

    // A second of moving before the stretch, and a look at where another client sees the pointer.
    pointer.sweep(m_size.width(), Clock::now() + std::chrono::seconds(1));
    const QPoint expected = pointer.settled();
    if (seenPointer() != expected)
      return rows + failed(build, {u"moving"_s}, u"the pointer did not move"_s);
    Row moving = measure(u"moving"_s, build, program,
                         [&](Clock::time_point end) { pointer.sweep(m_size.width(), end); });
    moving.moving = true;
    if (moving.problem.isEmpty() && !picker.isEmpty() && !driver::visible(picker, kPickerTitle))
      moving.problem = u"the picker closed"_s;
    return rows << moving;
  }

  // The figures over one stretch, while during runs until the end it is given (or nothing runs).
  Row measure(const QString& state, const Build& build, Program& program,
              const std::function<void(Clock::time_point)>& during = {}) {
    const pid_t pid = program.pid();
    const Reading start = read(pid, m_server);
    const Clock::time_point end = start.at + m_length;
    if (during)
      during(end);
    else
      std::this_thread::sleep_until(end);
    Row row{sizeText(), build.name, state, between(start, read(pid, m_server)), {}, true, false};
    if (!program.running()) row.problem = u"the program ended"_s;
    return row;
  }

  QList<Row> failed(const Build& build, const QStringList& states, const QString& problem) const {
    QList<Row> rows;
    for (const QString& state : states)
      if (m_states.contains(state))
        rows << Row{sizeText(), build.name, state, {}, problem, false, false};
    return rows;
  }

  [[nodiscard]] QString sizeText() const {
    return u"%1x%2"_s.arg(m_size.width()).arg(m_size.height());
  }

  QSize m_size;
  std::chrono::seconds m_length;
  QStringList m_states;
  int m_rounds;
  pid_t m_server = 0;
};

// One row for each screen, build and state: the medians of its rounds, figure by figure. A round
// that went wrong is left out and named in the note.
QList<Row> medians(const QList<Row>& rows) {
  QList<Row> merged;
  QList<QList<Row>> groups;
  for (const Row& r : rows) {
    qsizetype i = 0;
    while (i < merged.size() && !(merged[i].size == r.size && merged[i].program == r.program &&
                                  merged[i].state == r.state))
      ++i;
    if (i == merged.size()) merged << r, groups << QList<Row>();
    groups[i] << r;
  }
  for (qsizetype i = 0; i < merged.size(); ++i) {
    Row& m = merged[i];
    QList<Rates> good;
    QStringList problems;
    for (const Row& r : groups[i]) {
      if (r.measured && r.problem.isEmpty())
        good << r.rates;
      else
        problems << r.problem;
    }
    const auto of = [&](double Rates::*field) {
      QList<double> values;
      for (const Rates& rates : good) values << rates.*field;
      return stats::median(values);
    };
    m.measured = !good.isEmpty();
    m.rates = {of(&Rates::cpuMs),       of(&Rates::runMs),    of(&Rates::voluntary),
               of(&Rates::involuntary), of(&Rates::serverMs), of(&Rates::serverRunMs),
               of(&Rates::moverMs)};
    m.problem = problems.isEmpty() ? QString()
                : good.isEmpty()   ? problems.first()
                                   : u"%1 of %2 rounds left out: %3"_s.arg(problems.size())
                                       .arg(groups[i].size())
                                       .arg(problems.first());
    m.rounds = static_cast<int>(good.size());
  }
  return merged;
}

void printTable(const QList<Row>& rows) {
  const QList<int> widths = {-9, -8, -7, 8, 8, 8, 9, 8, 8, 9, -1};
  printLine(line({u"screen"_s, u"program"_s, u"state"_s, u"CPU ms/s"_s, u"run ms/s"_s,
                  u"wakeup/s"_s, u"preempt/s"_s, u"X CPU"_s, u"X run"_s, u"run + X"_s, u"note"_s},
                 widths));
  for (const Row& r : rows) {
    if (!r.measured) {
      printLine(line({r.size, r.program, r.state, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s,
                      u"-"_s, u"error: "_s + r.problem},
                     widths));
      continue;
    }
    const Rates& f = r.rates;
    QString note = r.moving
                       ? u"the mover's own CPU: %1 ms/s, not counted"_s.arg(number(f.moverMs, 2))
                       : QString();
    if (!r.problem.isEmpty()) note = u"error: "_s + r.problem;
    printLine(line({r.size, r.program, r.state, number(f.cpuMs), number(f.runMs, 2),
                    number(f.voluntary), number(f.involuntary), number(f.serverMs),
                    number(f.serverRunMs, 2), number(f.runMs + f.serverRunMs, 2), note},
                   widths)
                  .trimmed());
  }
}

void printLegend(int seconds, int rounds, const QList<Build>& builds) {
  printLine({});
  for (const Build& build : builds) printLine(u"%1: %2"_s.arg(build.name, build.binary));
  printLine(
      u"  the bare poll: the least a 10 Hz picker can do, the same X requests as the picker's"_s);
  printLine(u"  poll and nothing else (no window, no drawing); the picker states only."_s);
  printLine(u"states: shown = the main window shown, idle; caret = the same with the keyboard"_s);
  printLine(u"  focus in the red field, its caret blinking; tray = minimised into the tray;"_s);
  printLine(
      u"  typing = still in the tray while a key is typed elsewhere every %1 ms (one xdotool"_s.arg(
          std::chrono::milliseconds(kTypingGap).count()));
  printLine(u"  run, whose X requests are in the X figures);"_s);
  printLine(
      u"  picker = the screen picker open, the pointer still; moving = the picker open, the"_s);
  printLine(
      u"  pointer moving %1 px every %2 ms back and forth across the screen."_s.arg(kStep).arg(
          std::chrono::milliseconds(kTick).count()));
  printLine(u"CPU ms/s: the program's CPU time per second, utime + stime of all its threads, in"_s);
  printLine(
      u"  clock ticks of 10 ms; run ms/s: the same from the scheduler's nanosecond counts."_s);
  printLine(u"wakeup/s: its voluntary context switches per second (a wait for a timer, an event"_s);
  printLine(u"  or an X reply ended), all threads; preempt/s: its involuntary ones."_s);
  printLine(u"X CPU, X run: the X server's CPU time per second, ms/s, as the program's; the"_s);
  printLine(u"  moving pointer's warps are in it. run + X: the two run figures together."_s);
  printLine(
      u"Each figure over %1 s; medians of %2 rounds, the builds taking turns."_s.arg(seconds).arg(
          rounds));
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  int seconds = 20;
  QList<QSize> sizes = {QSize(1920, 1080), QSize(3840, 2160), QSize(7680, 4320)};
  QStringList states = kWindowStates + kPickerStates;
  int rounds = 1;
  QList<Build> builds = {{u"built"_s, QStringLiteral(TINTORA_BINARY)},
                         {u"bare poll"_s, QStringLiteral(BARE_POLL_BINARY), true}};
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const bool more = i + 1 < args.size();
    if (args[i] == u"--seconds"_s && more) {
      seconds = args[++i].toInt();
      if (seconds < 1) {
        std::fprintf(stderr, "--seconds takes a whole number of seconds, 1 or more\n");
        return 2;
      }
    } else if (args[i] == u"--sizes"_s && more) {
      sizes = sizes::parseList(args[++i]);
      if (sizes.isEmpty()) {
        std::fprintf(stderr, "--sizes takes WIDTHxHEIGHT[,WIDTHxHEIGHT...]\n");
        return 2;
      }
    } else if (args[i] == u"--states"_s && more) {
      states = args[++i].split(u',', Qt::SkipEmptyParts);
      const QStringList known = kWindowStates + kPickerStates;
      if (states.isEmpty() || !std::all_of(states.begin(), states.end(),
                                           [&](const QString& s) { return known.contains(s); })) {
        std::fprintf(
            stderr,
            "--states takes shown, caret, tray, typing, picker and moving, joined by commas\n");
        return 2;
      }
    } else if (args[i] == u"--rounds"_s && more) {
      rounds = args[++i].toInt();
      if (rounds < 1) {
        std::fprintf(stderr, "--rounds takes a whole number, 1 or more\n");
        return 2;
      }
    } else if (args[i] == u"--baseline"_s && more) {
      const QString binary = QFileInfo(args[++i]).absoluteFilePath();
      if (!QFileInfo(binary).isExecutable()) {
        std::fprintf(stderr, "--baseline takes a program file that can run\n");
        return 2;
      }
      builds.prepend({u"baseline"_s, binary});
    } else if (args[i] == u"--sample"_s && more) {
      const int sample = args[++i].toInt();
      builds.insert(builds.size() - 1, {u"built, sample %1"_s.arg(sample),
                                        QStringLiteral(TINTORA_BINARY), false, sample});
    } else {
      std::fprintf(stderr,
                   "usage: bench_idle [--seconds N] [--sizes WxH[,WxH...]] [--states S[,S...]] "
                   "[--baseline PATH] [--rounds N] [--sample N]\n");
      return 2;
    }
  }
  // A program that is killed must not take the benchmark with it through a broken pipe.
  std::signal(SIGPIPE, SIG_IGN);

  QList<Row> rows;
  for (const QSize size : sizes)
    rows += Session(size, std::chrono::seconds(seconds), states, rounds).run(builds);
  printTable(medians(rows));
  printLegend(seconds, rounds, builds);
  return 0;
}
