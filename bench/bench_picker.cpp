// What one poll of the screen colour picker costs, on private X servers of 1920x1080 and
// 3840x2160 pixels: the wall time per poll, this process's CPU time per poll, the X server's CPU
// time per poll, and the CPU share of one core that polling ten times a second takes. Three
// variants: the picker's own poll, which captures only the magnifier's square; the same poll on a
// screen that captures the whole desktop and crops it, as the written design has it; and the bare
// screen reads of a poll (pointer, two pixels, a 100x100 square) without any widgets.
//
// run: bench_picker [--steps] [--sample 1|3|5|9]
// --sample: the picker's averaged sample, the side of its square (1, the pixel alone, by default).
// Every screen size runs in a child process, bench_picker --size WxH [--steps], since a process
// has one QApplication on one display; the parent prints the table. --steps adds a second table:
// each screen request of a poll taken on its own, and the widgets' share with the screen read
// from memory. A child run by hand prints its raw figures; --only poll|desktop|floor|steps
// restricts it to one part, for a profiler (perf record -g bench_picker --size ... --only poll).

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>

#include "Events.h"
#include "Proc.h"
#include "Sizes.h"
#include "Table.h"
#include "XSession.h"
#include "app/MainWindow.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "screen/ScreenPicker.h"

using namespace Qt::StringLiterals;
using namespace events;
using namespace table;

namespace {

constexpr int kWarmUpPolls = 20;
constexpr int kPolls = 300;
// The X server's CPU time comes in clock ticks of 10 ms: every figure needs seconds of polling.
constexpr double kMinSeconds = 3.0;

// The written design's capture: the whole desktop each time, cropped to the area asked for.
class WholeDesktopScreen final : public Screen {
 public:
  explicit WholeDesktopScreen(Screen& inner) : m_inner(inner) {}

  [[nodiscard]] QPoint cursorPos() override { return m_inner.cursorPos(); }
  [[nodiscard]] QColor pixel(QPoint at) override { return m_inner.pixel(at); }
  [[nodiscard]] bool isKeyDown(Qt::Key key) override { return m_inner.isKeyDown(key); }
  [[nodiscard]] QImage grab(QRect area) override { return m_inner.grabDesktop().copy(area); }
  [[nodiscard]] QImage grabDesktop() override { return m_inner.grabDesktop(); }
  [[nodiscard]] QSize size() override { return m_inner.size(); }

 private:
  Screen& m_inner;
};

// Answers from one reading of the real screen, kept in memory, so that a poll over it costs only
// the widgets.
class CachedScreen final : public Screen {
 public:
  explicit CachedScreen(Screen& real)
      : m_real(real), m_pos(real.cursorPos()), m_pixel(real.pixel(m_pos)), m_size(real.size()) {}

  [[nodiscard]] QPoint cursorPos() override { return m_pos; }
  [[nodiscard]] QColor pixel(QPoint at) override {
    return at == m_pos ? m_pixel : m_real.pixel(at);
  }
  [[nodiscard]] bool isKeyDown(Qt::Key) override { return false; }
  [[nodiscard]] QImage grab(QRect area) override {
    if (area != m_area) m_area = area, m_image = m_real.grab(area);
    return m_image;
  }
  [[nodiscard]] QSize size() override { return m_size; }

 private:
  Screen& m_real;
  QPoint m_pos;
  QColor m_pixel;
  QSize m_size;
  QRect m_area;
  QImage m_image;
};

// Per poll, in microseconds.
struct Figures {
  long long polls = 0;
  double wall = 0, own = 0, server = 0;
};

// Runs a poll over and over and divides the time it took among the polls.
class Meter {
 public:
  Meter(pid_t server, Screen& screen) : m_server(server), m_screen(screen) {}

  template <typename Poll>
  Figures run(Poll poll, int polls = kPolls) {
    for (int i = 0; i < kWarmUpPolls; ++i) poll();
    sync();
    const auto start = std::chrono::steady_clock::now();
    const double own = proc::ownCpuSeconds();
    const double server = proc::cpuSeconds(m_server);
    const auto elapsed = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Figures f;
    do {
      poll();
      ++f.polls;
    } while (f.polls < polls || elapsed() < kMinSeconds);
    // The server has done all that the polls asked of it once it answers one more request.
    sync();
    const double perPoll = 1e6 / static_cast<double>(f.polls);
    f.wall = elapsed() * perPoll;
    f.own = (proc::ownCpuSeconds() - own) * perPoll;
    f.server = (proc::cpuSeconds(m_server) - server) * perPoll;
    return f;
  }

 private:
  void sync() { (void)m_screen.cursorPos(); }

  pid_t m_server;
  Screen& m_screen;
};

void print(const char* kind, const QString& name, const Figures& f) {
  std::printf("%s\t%s\t%lld\t%.3f\t%.3f\t%.3f\n", kind, qUtf8Printable(name), f.polls, f.wall,
              f.own, f.server);
}

// The picker as the main window's pickFromScreen command builds it, shown but with its timer off:
// the polls are driven from here, each followed by the events it posted (its repaints).
Figures measurePicker(Screen& screen, const Services& services, MainWindow& form, Meter& meter,
                      QPoint pointer, int sample) {
  ScreenPicker picker(screen, form.currentColor(), services.windowLayer, services.dialogs,
                      services.messageBox);
  picker.setSampleSize(sample);
  picker.show();
  if (!waitExposed(picker)) return {};
  // A magnifier looking at itself would repaint every poll.
  if (picker.frameGeometry().contains(pointer)) picker.move(0, 0);
  processEventsFor(300);
  return meter.run([&] {
    picker.poll();
    QCoreApplication::processEvents();
  });
}

struct Options {
  QString size;  // the child's screen; none in the parent
  bool steps = false;
  QString only;    // one part alone, for a profiler: poll, desktop, floor or steps
  int sample = 1;  // the picker's averaged sample
  [[nodiscard]] bool wants(const QString& part) const { return only.isEmpty() || only == part; }
};

int measureSize(QSize size, const Options& options, XSession& x, int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (!x.startWindowManager()) {
    std::fprintf(stderr, "the window manager did not start\n");
    return 1;
  }
  DesktopServices desktop;
  const Services services = desktop.services();
  if (!desktop.x11Screen()) {
    std::fprintf(stderr, "no X11 screen\n");
    return 1;
  }
  Screen& screen = *desktop.x11Screen();
  QTemporaryDir dir;
  MainWindow form(services, dir.filePath(u"setting.ini"_s));
  const QPoint pointer(size.width() / 2, size.height() / 2);
  XSession::run(u"xdotool"_s,
                {u"mousemove"_s, QString::number(pointer.x()), QString::number(pointer.y())});
  for (int i = 0; i < 200 && screen.cursorPos() != pointer; ++i) QThread::msleep(10);

  Meter meter(x.serverPid(), screen);
  if (options.wants(u"poll"_s))
    print("variant", u"poll"_s,
          measurePicker(screen, services, form, meter, pointer, options.sample));
  WholeDesktopScreen whole(screen);
  if (options.wants(u"desktop"_s))
    print("variant", u"desktop"_s,
          measurePicker(whole, services, form, meter, pointer, options.sample));

  const QRect square(pointer - QPoint(50, 50), QSize(100, 100));
  if (options.wants(u"floor"_s)) {
    print("variant", u"floor"_s, meter.run([&] {
      (void)screen.cursorPos();
      (void)screen.pixel(pointer);
      (void)screen.pixel(pointer);
      (void)screen.grab(square);
    }));
  }

  if ((options.steps && options.only.isEmpty()) || options.only == u"steps"_s) {
    // The screen requests of one poll, each on its own: name, times per poll, request.
    print("step", u"cursorPos\tquery_pointer\t1"_s, meter.run([&] { (void)screen.cursorPos(); }));
    print("step", u"pixel\tget_image 1x1\t2"_s, meter.run([&] { (void)screen.pixel(pointer); }));
    print("step", u"isKeyDown\tquery_keymap\t2"_s,
          meter.run([&] { (void)screen.isKeyDown(ScreenPicker::kGrabKey); }));
    print("step", u"size\tget_geometry\t1"_s, meter.run([&] { (void)screen.size(); }));
    print("step", u"grab\tget_image 100x100\t1"_s, meter.run([&] { (void)screen.grab(square); }));
    print("step", u"grabDesktop\tget_image whole\t0"_s,
          meter.run([&] { (void)screen.grabDesktop(); }, 100));
    CachedScreen cached(screen);
    print("step", u"ScreenPicker widgets\tnone (from memory)\t1"_s,
          measurePicker(cached, services, form, meter, pointer, options.sample));
  }
  std::fflush(stdout);
  return 0;
}

// Only what would end the run reaches the terminal.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

int runChild(const Options& options, int argc, char* argv[]) {
  const QSize size = sizes::parse(options.size);
  if (!size.isValid()) {
    std::fprintf(stderr, "--size takes WIDTHxHEIGHT\n");
    return 2;
  }
  XSession x;
  if (!x.startServerForThisProcess(size)) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  qInstallMessageHandler(Quiet);
  const int status = measureSize(size, options, x, argc, argv);
  x.stop();
  return status;
}

// A line of the child's output: its kind, then the fields.
struct Row {
  QString size;
  QStringList fields;
  Figures figures;
};

void printVariants(const QList<Row>& rows) {
  const QList<int> widths = {-9, -13, 6, 12, 15, 13, 13, 6};
  printLine(line({u"screen"_s, u"variant"_s, u"polls"_s, u"wall µs/poll"_s, u"our CPU µs/poll"_s,
                  u"X CPU µs/poll"_s, u"CPU % at 10/s"_s, u"ratio"_s},
                 widths));
  const QMap<QString, QString> names = {
      {u"poll"_s, u"our poll"_s}, {u"desktop"_s, u"whole desktop"_s}, {u"floor"_s, u"bare xcb"_s}};
  QMap<QString, double> ours;  // our poll's CPU, ours + the server's, by screen size
  for (const Row& r : rows)
    if (r.fields[0] == u"poll"_s) ours[r.size] = r.figures.own + r.figures.server;
  for (const Row& r : rows) {
    const Figures& f = r.figures;
    const double cpu = f.own + f.server;
    // µs per poll × 10 polls/s is µs per second of one core: / 1e6 × 100 %.
    const QString ratio = r.fields[0] == u"desktop"_s && ours.value(r.size) > 0
                              ? number(cpu / ours.value(r.size))
                              : u"-"_s;
    printLine(line({r.size, names.value(r.fields[0], r.fields[0]), QString::number(f.polls),
                    number(f.wall), number(f.own), number(f.server), number(cpu / 1e3, 2), ratio},
                   widths));
  }
}

void printSteps(const QList<Row>& steps, const QList<Row>& variants) {
  const QList<int> widths = {-9, -15, -19, 8, 12, 15, 13};
  printLine(line({u"screen"_s, u"call"_s, u"request"_s, u"per poll"_s, u"wall µs/call"_s,
                  u"our CPU µs/call"_s, u"X CPU µs/call"_s},
                 widths));
  QStringList sizes;
  for (const Row& r : steps)
    if (!sizes.contains(r.size)) sizes << r.size;
  for (const QString& size : sizes) {
    Figures sum;  // the parts of a poll, each as often as a poll has it
    for (const Row& r : steps) {
      if (r.size != size) continue;
      const Figures& f = r.figures;
      const int times = r.fields.value(2).toInt();
      sum.wall += times * f.wall, sum.own += times * f.own, sum.server += times * f.server;
      printLine(line({r.size, r.fields[0], r.fields[1], QString::number(times), number(f.wall),
                      number(f.own), number(f.server)},
                     widths));
    }
    printLine(line({size, u"sum"_s, u"the parts of a poll"_s, u"1"_s, number(sum.wall),
                    number(sum.own), number(sum.server)},
                   widths));
    for (const Row& r : variants)
      if (r.size == size && r.fields[0] == u"poll"_s)
        printLine(line({size, u"poll"_s, u"our poll, measured"_s, u"1"_s, number(r.figures.wall),
                        number(r.figures.own), number(r.figures.server)},
                       widths));
  }
}

int runParent(const Options& options, int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QList<Row> variants, stepRows;
  int status = 0;
  for (const QString& size : {u"1920x1080"_s, u"3840x2160"_s}) {
    QProcess child;
    QStringList args = {u"--size"_s, size};
    if (options.steps) args << u"--steps"_s;
    args << u"--sample"_s << QString::number(options.sample);
    child.start(QCoreApplication::applicationFilePath(), args);
    const bool finished = child.waitForFinished(-1);
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
      std::fprintf(stderr, "%s: the child failed\n%s", qUtf8Printable(size),
                   child.readAllStandardError().constData());
      status = 1;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
      QStringList fields = QString::fromUtf8(line).split(u'\t');
      if (fields.size() < 6) continue;
      const QString kind = fields.takeFirst();
      Row r{size, fields.mid(0, fields.size() - 4), {}};
      const QStringList numbers = fields.mid(fields.size() - 4);
      r.figures = {numbers[0].toLongLong(), numbers[1].toDouble(), numbers[2].toDouble(),
                   numbers[3].toDouble()};
      (kind == u"step"_s ? stepRows : variants) << r;
    }
  }
  std::printf("sample %dx%d\n", options.sample, options.sample);
  printVariants(variants);
  if (options.steps) {
    printLine({});
    printSteps(stepRows, variants);
  }
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == u"--size"_s && i + 1 < argc) options.size = QString::fromLocal8Bit(argv[++i]);
    if (arg == u"--only"_s && i + 1 < argc) options.only = QString::fromLocal8Bit(argv[++i]);
    if (arg == u"--steps"_s) options.steps = true;
    if (arg == u"--sample"_s && i + 1 < argc)
      options.sample = QString::fromLocal8Bit(argv[++i]).toInt();
  }
  return options.size.isEmpty() ? runParent(options, argc, argv) : runChild(options, argc, argv);
}
