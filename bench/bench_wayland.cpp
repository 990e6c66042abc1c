// What the screen picker costs on a Wayland desktop, measured from outside the running program on
// a private headless sway (scale 1, a coordinate picture as the background), through Xwayland and
// natively, at each screen size, over the portal's still (TINTORA_SCREEN=portal) and over the live
// desktop that sway's screencopy gives:
// - portal: the desktop portal's own screenshot, from portal_screenshot's call to the answer;
// - still: Ctrl+E to the full-screen still shown. It starts when the key has been sent (the key
//   tool's return) or, if sway reports it first, when the main window goes away, the program's
//   first reaction to the key; it ends when sway maps the still's window, which for a Wayland
//   surface (and for Xwayland's, whose surface gets its contents when the program draws) is the
//   first painted frame, read as sway's IPC window events arrive. The output shows it at its
//   next frame, up to 17 ms later at 60 Hz. The picker is drawn inside that window. Live: to the
//   transparent window over the desktop, with the picker in it, counted from the key tool's start
//   (the window may come before the tool returns, and before the main window goes), so that the
//   key tool's own time, given beside it, is in the figure (wtype waits 100 ms before its keys,
//   for native windows); and to the
//   first reading, the picker's first poll's screencopy request (the one after the capture's
//   probe), as the program's WAYLAND_DEBUG log brings it in (the log is left out of the round
//   that measures CPU);
// - memory: VmRSS before Ctrl+E, and VmRSS and VmHWM with the still shown;
// - CPU with the still (or the live window) shown: the program's threads' time from their
//   schedstat per second over a stretch, the pointer still and then moving 30 px every 100 ms back
//   and forth; beside it the compositor's (sway and Xwayland), which live copies the screen's
//   pixels at every poll.
// Portal shots and pickings over the still alternate, so that both see the same state of the
// machine.
//
// run: bench_wayland [--rounds N] [--seconds N] [--sizes WxH[,WxH...]]
//   --rounds N   pickings per size and platform, each with a portal shot before it (5)
//   --seconds N  length of each CPU stretch (10)
//   --sizes      the output sizes (1280x720,3840x2160)

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "CoordinatePicture.h"
#include "Proc.h"
#include "Sizes.h"
#include "Stats.h"
#include "Table.h"
#include "TintoraProgram.h"
#include "WaylandSession.h"
#include "platform/Services.h"
#include "platform/sway/SwayPlacement.h"

using namespace Qt::StringLiterals;
using namespace table;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultRounds = 5;
constexpr int kDefaultSeconds = 10;
constexpr auto kSettle = std::chrono::seconds(1);
constexpr auto kTick = std::chrono::milliseconds(100);
constexpr int kStep = 30;    // logical pixels the pointer moves each tick
constexpr int kMargin = 30;  // the pointer's row, away from the picker in the middle
constexpr auto kEventTimeout = std::chrono::seconds(20);
constexpr int kWindowWaitMs = 20000;
constexpr double kTargetMs = 50;
constexpr double kKiBPerMiB = 1024;
// A screencopy request in the program's WAYLAND_DEBUG log; the first of a pick is the probe.
const QByteArray kCaptureRequest = ".capture_output_region(";
constexpr int kFirstReading = 2;

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

struct WindowEvent {
  Clock::time_point at;
  QString change;
  QJsonObject container;
};

// sway's IPC socket subscribed to window events, each stamped when it arrives.
class SwayEvents {
 public:
  explicit SwayEvents(const QString& socketPath) {
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    if (m_fd < 0 || path.size() >= qsizetype(sizeof address.sun_path)) return;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
    const QByteArray events = R"(["window"])";
    const QByteArray message = sway::ipcMessage(sway::kSubscribe, events);
    const Clock::time_point deadline = Clock::now() + kEventTimeout;
    m_ok = write(m_fd, message.constData(), size_t(message.size())) == message.size() &&
           readMessage(deadline).has_value();
  }
  ~SwayEvents() {
    if (m_fd >= 0) ::close(m_fd);
  }
  SwayEvents(const SwayEvents&) = delete;
  SwayEvents& operator=(const SwayEvents&) = delete;

  [[nodiscard]] bool ok() const { return m_ok; }

  std::optional<WindowEvent> next(Clock::time_point deadline) {
    const std::optional<std::pair<Clock::time_point, QByteArray>> message = readMessage(deadline);
    if (!message) return std::nullopt;
    const QJsonObject event = QJsonDocument::fromJson(message->second).object();
    return WindowEvent{message->first, event.value(u"change"_s).toString(),
                       event.value(u"container"_s).toObject()};
  }

 private:
  bool readExactly(char* data, qsizetype size, Clock::time_point deadline) {
    for (qsizetype done = 0; done < size;) {
      pollfd ready{m_fd, POLLIN, 0};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0) return false;
      const ssize_t got = read(m_fd, data + done, size_t(size - done));
      if (got <= 0) return false;
      done += got;
    }
    return true;
  }

  std::optional<std::pair<Clock::time_point, QByteArray>> readMessage(Clock::time_point deadline) {
    char bytes[sway::kIpcHeaderSize];
    if (!readExactly(bytes, 1, deadline)) return std::nullopt;
    const Clock::time_point at = Clock::now();
    if (!readExactly(bytes + 1, sizeof bytes - 1, deadline)) return std::nullopt;
    const std::optional<sway::IpcHeader> header =
        sway::ipcHeader(QByteArrayView(bytes, sizeof bytes));
    if (!header) return std::nullopt;
    QByteArray payload(qsizetype(header->length), Qt::Uninitialized);
    if (!readExactly(payload.data(), payload.size(), deadline)) return std::nullopt;
    return std::make_pair(at, payload);
  }

  int m_fd = -1;
  bool m_ok = false;
};

bool isOurs(const QJsonObject& container, bool native) {
  return native ? container.value(u"app_id"_s).toString() == QLatin1StringView(kApplicationId)
                : container.value(u"window_properties"_s).toObject().value(u"class"_s).toString() ==
                      u"Tintora"_s;
}

// The compositor's processes of this session: sway and Xwayland, which carry its runtime folder.
QList<pid_t> compositorProcesses(const QString& runtimeFolder) {
  const QByteArray mark = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeFolder);
  QList<pid_t> pids;
  QDirIterator it(u"/proc"_s, QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    bool isPid = false;
    const pid_t pid = pid_t(it.next().section(u'/', -1).toInt(&isPid));
    if (!isPid) continue;
    const QByteArray command = proc::read(pid, u"comm"_s).trimmed();
    if ((command == "sway" || command == "Xwayland") &&
        proc::read(pid, u"environ"_s).split('\0').contains(mark))
      pids << pid;
  }
  return pids;
}

double scheduledMs(const QList<pid_t>& pids) {
  double sum = 0;
  for (const pid_t pid : pids) sum += proc::scheduledMs(pid);
  return sum;
}

struct Picking {
  double stillMs = -1, readingMs = -1, keyToolMs = -1;
  double rssBeforeMiB = -1, rssMiB = -1, hwmMiB = -1;
};

struct Cpu {
  double still = -1, moving = -1, compositorStill = -1, compositorMoving = -1;
};

struct Row {
  QString size, platform, mode, problem;
  QList<double> portalMs, stillMs, readingMs, keyToolMs, rssBefore, rss, hwm;
  Cpu cpu;
};

class Bench {
 public:
  Bench(QSize size, int rounds, int seconds) : m_size(size), m_rounds(rounds), m_seconds(seconds) {}

  // One row per platform, or the reason why there is none.
  QList<Row> run() {
    // Over the still and live, through Xwayland and natively.
    QList<Row> rows(4);
    for (int i = 0; i < 4; ++i) {
      rows[i].size = sizeName();
      rows[i].platform = i % 2 ? u"native"_s : u"Xwayland"_s;
      rows[i].mode = i < 2 ? u"still"_s : u"live"_s;
    }
    QString problem = startSession();
    for (int i = 0; i < 4 && problem.isEmpty(); ++i)
      rows[i].problem = runPlatform(i % 2 != 0, i >= 2, rows[i]);
    if (!problem.isEmpty()) {
      for (Row& row : rows) row.problem = problem;
    }
    return rows;
  }

 private:
  [[nodiscard]] QString sizeName() const {
    return u"%1x%2"_s.arg(m_size.width()).arg(m_size.height());
  }

  QString startSession() {
    WaylandSession::Options options;
    options.size = m_size;
    options.picture = m_dir.filePath(u"background.png"_s);
    if (!m_dir.isValid() || !coordinatePicture(m_size).save(options.picture))
      return u"cannot write the background"_s;
    if (!m_session.start(options)) return m_session.errorText();
    return {};
  }

  QString runPlatform(bool native, bool live, Row& row) {
    for (int round = 0; round < m_rounds; ++round) {
      if (!live) {
        const double portal = portalShot();
        if (portal < 0) return u"the portal's screenshot failed: "_s + m_session.errorText();
        row.portalMs << portal;
      }
      QString problem;
      const Picking p = pick(native, live, round == 0 ? &row.cpu : nullptr, problem);
      if (!problem.isEmpty()) return problem;
      row.stillMs << p.stillMs, row.keyToolMs << p.keyToolMs;
      if (p.readingMs >= 0) row.readingMs << p.readingMs;
      row.rssBefore << p.rssBeforeMiB, row.rss << p.rssMiB, row.hwm << p.hwmMiB;
    }
    return {};
  }

  double portalShot() {
    const QString shot = m_session.folder() + u"/tmp/bench-shot.png"_s;
    const WaylandSession::Result result =
        m_session.runAsUser(QStringLiteral(TINTORA_PORTAL_SCREENSHOT), {u"--time"_s, shot});
    QFile::remove(shot);
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    bool number = false;
    const double ms = lines.value(1).toDouble(&number);
    return result.ok() && number ? ms : -1;
  }

  bool waitForMainWindow(const TintoraProgram& program) {
    for (const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kWindowWaitMs);
         Clock::now() < end; QThread::msleep(20)) {
      if (program.window(TintoraProgram::kMainTitle) && !program.still()) return true;
    }
    return false;
  }

  // The program's WAYLAND_DEBUG log until its count-th screencopy request, stamped when it comes.
  static std::optional<Clock::time_point> captureRequest(TintoraProgram& program, int count,
                                                         Clock::time_point deadline) {
    QByteArray log;
    while (Clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      log += program.errors();
      if (log.count(kCaptureRequest) >= count) return Clock::now();
    }
    return std::nullopt;
  }

  // One opening of the picker and its close; with cpu, the CPU stretches over the still (or the
  // live window) too.
  Picking pick(bool native, bool live, Cpu* cpu, QString& problem) {
    Picking p;
    TintoraProgram program(m_session, native, QStringLiteral(TINTORA_BINARY));
    if (!live)
      program.setEnvironment(u"TINTORA_SCREEN"_s, u"portal"_s);
    else if (!cpu)
      program.setEnvironment(u"WAYLAND_DEBUG"_s, u"client"_s);
    if (!program.start() || !waitForMainWindow(program)) {
      problem = u"the program did not start"_s;
      return p;
    }
    const pid_t pid = pid_t(program.processId());
    // Away from the windows, so that the magnifier looks at the still alone.
    m_session.movePointer(QPointF(kMargin, kMargin));
    std::this_thread::sleep_for(kSettle);
    p.rssBeforeMiB = double(proc::statusKiB(pid, "VmRSS:")) / kKiBPerMiB;

    SwayEvents events(m_session.environment().value(u"SWAYSOCK"_s));
    if (!events.ok()) {
      problem = u"sway's IPC does not answer"_s;
      return p;
    }
    const Clock::time_point pressed = Clock::now();
    program.press(u"e"_s, {u"ctrl"_s});
    Clock::time_point start = live ? pressed : Clock::now();
    p.keyToolMs = msBetween(pressed, Clock::now());
    std::optional<Clock::time_point> still;
    const Clock::time_point deadline = Clock::now() + kEventTimeout;
    while (!still) {
      const std::optional<WindowEvent> event = events.next(deadline);
      if (!event) break;
      if (!isOurs(event->container, native)) continue;
      if (event->change == u"close"_s && !live) start = std::min(start, event->at);
      if (event->change == u"new"_s) still = event->at;
    }
    if (!still) {
      problem = u"no window within %1 s"_s.arg(kEventTimeout.count());
      return p;
    }
    p.stillMs = msBetween(start, *still);
    if (live && !cpu) {
      const std::optional<Clock::time_point> reading =
          captureRequest(program, kFirstReading, deadline);
      if (!reading) {
        problem = u"no live reading within %1 s"_s.arg(kEventTimeout.count());
        return p;
      }
      p.readingMs = msBetween(start, *reading);
    }

    std::this_thread::sleep_for(kSettle);
    p.rssMiB = double(proc::statusKiB(pid, "VmRSS:")) / kKiBPerMiB;
    p.hwmMiB = double(proc::statusKiB(pid, "VmHWM:")) / kKiBPerMiB;
    if (cpu) measureCpu(pid, *cpu);

    program.press(u"Escape"_s);
    if (!waitForMainWindow(program) || !program.close()) problem = u"the picker did not close"_s;
    return p;
  }

  void measureCpu(pid_t pid, Cpu& cpu) {
    const QList<pid_t> compositor = compositorProcesses(m_session.runtimeFolder());
    const auto stretch = [&](bool moving, double& own, double& server) {
      const double ownBefore = proc::scheduledMs(pid), serverBefore = scheduledMs(compositor);
      const Clock::time_point begin = Clock::now(), end = begin + std::chrono::seconds(m_seconds);
      int x = kMargin, step = kStep;
      for (Clock::time_point tick = begin + kTick; tick < end; tick += kTick) {
        std::this_thread::sleep_until(tick);
        if (!moving) continue;
        if (x + step < kMargin || x + step > m_size.width() - kMargin) step = -step;
        x += step;
        m_session.movePointer(QPointF(x, kMargin));
      }
      std::this_thread::sleep_until(end);
      const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
      own = (proc::scheduledMs(pid) - ownBefore) / seconds;
      server = (scheduledMs(compositor) - serverBefore) / seconds;
    };
    stretch(false, cpu.still, cpu.compositorStill);
    stretch(true, cpu.moving, cpu.compositorMoving);
    m_session.movePointer(QPointF(kMargin, kMargin));
  }

  QSize m_size;
  int m_rounds;
  int m_seconds;
  QTemporaryDir m_dir;
  WaylandSession m_session;
};

QString spread(const QList<double>& values) {
  const stats::Spread s = stats::spreadOf(values);
  if (s.count == 0) return u"-"_s;
  return u"%1 [%2-%3]"_s.arg(number(s.median), number(s.p25), number(s.p75));
}

QString figure(double value) {
  return value < 0 ? u"-"_s : number(value, 2);
}

void printTables(const QList<Row>& rows) {
  const QList<int> times = {-10, -9, -6, 20, 20, 14, 20, 20};
  printLine(line({u"size"_s, u"platform"_s, u"mode"_s, u"portal ms"_s, u"Ctrl+E->window ms"_s,
                  u"window-portal"_s, u"Ctrl+E->reading ms"_s, u"key tool ms"_s},
                 times));
  for (const Row& r : rows) {
    if (!r.problem.isEmpty()) {
      printLine(line({r.size, r.platform, r.mode, u"failed: "_s + r.problem}, {-10, -9, -6, 0}));
      continue;
    }
    QString over = u"-"_s;
    if (!r.portalMs.isEmpty()) {
      const double ms = stats::median(r.stillMs) - stats::median(r.portalMs);
      over = number(ms) + (ms <= kTargetMs ? u" ok"_s : u" OVER"_s);
    }
    printLine(line({r.size, r.platform, r.mode, spread(r.portalMs), spread(r.stillMs), over,
                    spread(r.readingMs), spread(r.keyToolMs)},
                   times));
  }
  printLine({});
  const QList<int> costs = {-10, -9, -6, 11, 11, 9, 11, 11, 12, 12};
  printLine(line({u"size"_s, u"platform"_s, u"mode"_s, u"RSS before"_s, u"RSS shown"_s, u"HWM"_s,
                  u"CPU still"_s, u"CPU moving"_s, u"comp. still"_s, u"comp. moving"_s},
                 costs));
  for (const Row& r : rows) {
    if (!r.problem.isEmpty()) continue;
    printLine(
        line({r.size, r.platform, r.mode, number(stats::median(r.rssBefore)),
              number(stats::median(r.rss)), number(stats::median(r.hwm)), figure(r.cpu.still),
              figure(r.cpu.moving), figure(r.cpu.compositorStill), figure(r.cpu.compositorMoving)},
             costs));
  }
  printLine({});
  printLine(u"  times: median [quartiles] of the rounds, in ms; window: the still, or live the"_s);
  printLine(
      u"  transparent one; window-portal: the difference of the medians, against the target"_s);
  printLine(u"  of "_s + number(kTargetMs, 0) + u" ms; reading: live, the first poll's capture;"_s);
  printLine(u"  live times count from the key tool's start, and hold its time (key tool)"_s);
  printLine(
      u"  memory: MiB (medians); CPU: ms per second of the program's threads, and of sway and"_s);
  printLine(u"  Xwayland (comp.), over the still or live: pointer still, then moving"_s);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const auto option = [&](const QString& name, const QString& fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const int rounds = std::max(1, option(u"--rounds"_s, QString::number(kDefaultRounds)).toInt());
  const int seconds = std::max(1, option(u"--seconds"_s, QString::number(kDefaultSeconds)).toInt());
  QList<QSize> sizes;
  for (const QString& text : option(u"--sizes"_s, u"1280x720,3840x2160"_s).split(u',')) {
    const QSize size = sizes::parse(text);
    if (!size.isValid()) {
      std::fprintf(stderr, "bench_wayland: not a size: %s\n", qUtf8Printable(text));
      return 2;
    }
    sizes << size;
  }

  QList<Row> rows;
  for (const QSize size : sizes) {
    Bench bench(size, rounds, seconds);
    rows += bench.run();
  }
  printTables(rows);
  return 0;
}
