// What starting the program costs against a minimal Qt Widgets window (minimal_window): the time
// from exec to the main window mapped, exposed and painted, the CPU time the process has used and
// its peak resident memory (VmHWM) two seconds after exec. Every run has a fresh Xvfb of 1920x1080
// with openbox, a fresh folder with a copy of the binary (so that the program's setting.ini lands
// there) and no session bus; the two programs run alternately, and the medians, quartiles and
// extremes of the rounds are printed with the ratio of the medians.
//
// How the window is seen: this process is an X client of the same server. It watches the root
// window for new top-level windows, follows each one's MapNotify and Expose, and once the one with
// the wanted title is exposed it reads two rows of its pixels (one across the menu bar, one along
// the bottom edge) every half millisecond. The window counts as painted from the first read after
// which the rows stay as they are two seconds after exec, so a first frame that is still redrawn
// does not count. Event times come with microseconds; the paint is seen within about 0.6 ms.
//
// run: bench_startup [--rounds N] [--pick [N]] [--variants [N]] [--inside [N]] [--verbose]
//   --rounds N    rounds of program and minimal window (15)
//   --pick N      then N rounds (15) of `tintora --pick` against the program: from exec to the
//                 screen picker's window painted with its first reading (every row of it is read,
//                 and its fields and magnifier change with the first poll)
//   --variants N  then N rounds (8) of the program as is, with the CJK font hidden from fontconfig
//                 (FONTCONFIG_FILE), with a system tray on the display, and the minimal window
//                 without and with the tray
//   --inside N    then N starts (8) of each case of the start-up sequence timed step by step inside
//                 a process of this benchmark (see "Inside one start" below)
//   --verbose     passes the measured programs' output on and prints every run's figures
// run the benchmark from its build and nothing else busy on the machine: the figures are a few
// tens of milliseconds.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Child.h"
#include "Desktop.h"
#include "Proc.h"
#include "Stats.h"
#include "Table.h"
#include "XConnection.h"
#include "XSession.h"
#include "app/MainWindow.h"
#include "app/WindowPlacement.h"
#include "color/ColorToolMath.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"

using namespace Qt::StringLiterals;
using namespace stats;
using namespace table;

namespace {

using Clock = std::chrono::steady_clock;

bool g_verbose = false;

constexpr auto kMeasureAt = std::chrono::seconds(2);
constexpr auto kGiveUpAt = std::chrono::seconds(20);
constexpr auto kSampleEvery = std::chrono::microseconds(500);

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// What one start gave; times in ms after exec, negative where not seen.
struct Start {
  bool ok = false;
  double mapped = -1, exposed = -1, painted = -1;
  double peakMiB = 0, cpuMs = 0;
  QString problem;
};

// One program to start: its binary and what its environment adds.
struct Variant {
  QString name;
  QString binary;
  QString title;
  QStringList environment;  // NAME=value
  bool tray = false;        // a system tray runs on the display
  QStringList arguments;
  // Every row is read rather than two, where what counts may change anywhere in the window.
  bool wholeWindow = false;
};

// The X client that sees the measured program's window come up.
class WindowWatch {
 public:
  explicit WindowWatch(const QString& display) : m_x(display), m_c(m_x.get()) {
    if (!m_x.ready()) return;
    m_root = m_x.root();
    m_netWmName = atom("_NET_WM_NAME");
    m_utf8 = atom("UTF8_STRING");
    // New top-level windows show up as CreateNotify on the root.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
    m_x.sync();
    m_ready = true;
  }

  [[nodiscard]] bool ready() const { return m_ready; }

  // Follows the window titled title from the exec at start until kMeasureAt; the caller reads
  // the process's figures when this returns.
  Start follow(const QString& title, Clock::time_point start, pid_t pid, bool wholeWindow) {
    Start s;
    m_wholeWindow = wholeWindow;
    const QByteArray wanted = title.toUtf8();
    const int fd = xcb_get_file_descriptor(m_c);
    Clock::time_point nextSample = start;
    while (true) {
      const Clock::time_point now = Clock::now();
      if (now - start >= kMeasureAt && (m_window || now - start >= kGiveUpAt)) break;
      if (!m_window && waitpid(pid, nullptr, WNOHANG) == pid) {
        s.problem = u"the program ended before its window was shown"_s;
        return s;
      }
      while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
        handle(e, wanted, start, s);
        std::free(e);
      }
      if (xcb_connection_has_error(m_c)) {
        s.problem = u"the X connection broke"_s;
        return s;
      }
      if (s.exposed >= 0 && Clock::now() >= nextSample) {
        sample(start);
        nextSample = Clock::now() + kSampleEvery;
      }
      // Until the next sample is due, or 1 ms while nothing is exposed yet.
      const auto wait = s.exposed >= 0
                            ? std::max(Clock::duration::zero(), nextSample - Clock::now())
                            : std::chrono::milliseconds(1);
      const timespec ts{0, static_cast<long>(std::chrono::nanoseconds(wait).count())};
      pollfd p{fd, POLLIN, 0};
      ppoll(&p, 1, &ts, nullptr);
    }
    if (!m_window) {
      s.problem = u"no window titled \"%1\" was mapped"_s.arg(title);
      return s;
    }
    if (s.exposed < 0) {
      s.problem = u"the window was never exposed"_s;
      return s;
    }
    // The rows as they stay; the paint is the first read from which on they are the same.
    const std::optional<size_t> last = sample(start);
    if (!last) {
      s.problem = u"the window's pixels could not be read"_s;
      return s;
    }
    for (size_t i = m_samples.size(); i-- > 0 && m_samples[i].hash == *last;)
      s.painted = m_samples[i].ms;
    if (g_verbose) {
      std::fprintf(stderr, "%s: mapped %.2f, exposed %.2f, painted %.2f ms; %zu reads, changes at",
                   qUtf8Printable(title), s.mapped, s.exposed, s.painted, m_samples.size());
      for (size_t i = 1; i < m_samples.size(); ++i)
        if (m_samples[i].hash != m_samples[i - 1].hash)
          std::fprintf(stderr, " %.2f", m_samples[i].ms);
      std::fprintf(stderr, "\n");
    }
    s.ok = s.painted >= 0;
    if (!s.ok) s.problem = u"the window changed after two seconds"_s;
    return s;
  }

 private:
  struct Sampled {
    double ms;
    size_t hash;
  };

  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
  }

  QByteArray title(xcb_window_t w) {
    for (const auto& [property, type] :
         {std::pair{m_netWmName, m_utf8},
          std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
      xcb_get_property_reply_t* r =
          xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, property, type, 0, 256), nullptr);
      QByteArray text;
      if (r)
        text = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                          xcb_get_property_value_length(r));
      std::free(r);
      if (!text.isEmpty()) return text;
    }
    return {};
  }

  void handle(xcb_generic_event_t* e, const QByteArray& wanted, Clock::time_point start, Start& s) {
    const double at = ms(Clock::now() - start);
    switch (e->response_type & 0x7F) {
      case XCB_CREATE_NOTIFY: {
        const auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e);
        if (c->parent != m_root || m_window) break;
        // Before the window manager can map it: its MapNotify and Expose come to us as well.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
        xcb_change_window_attributes(m_c, c->window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
        m_followed << c->window;
        break;
      }
      case XCB_MAP_NOTIFY: {
        const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (m_window || m->event != m->window || !m_followed.contains(m->window)) break;
        if (title(m->window) != wanted) break;
        // The tray icon's window carries the program's name too, and a tray maps it first.
        if (const auto size = sizeOf(m->window);
            size.width <= kIconSide || size.height <= kIconSide)
          break;
        m_window = m->window;
        s.mapped = at;
        m_size = sizeOf(m_window);
        break;
      }
      case XCB_EXPOSE: {
        const auto* x = reinterpret_cast<xcb_expose_event_t*>(e);
        if (x->window == m_window && m_window && s.exposed < 0) s.exposed = at;
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto* c = reinterpret_cast<xcb_configure_notify_event_t*>(e);
        if (c->window == m_window && m_window) m_size = {c->width, c->height};
        break;
      }
      default:
        break;
    }
  }

  struct Size {
    uint16_t width = 0, height = 0;
  };
  static constexpr uint16_t kIconSide = 64;

  Size sizeOf(xcb_window_t w) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr);
    Size size;
    if (g) size = {g->width, g->height};
    std::free(g);
    return size;
  }

  // Reads the two rows and keeps their hash with the time the answer came.
  std::optional<size_t> sample(Clock::time_point start) {
    const auto [width, height] = m_size;
    if (width == 0 || height < 12) return std::nullopt;
    std::string rows;
    const std::vector<std::pair<int, int>> bands =
        m_wholeWindow ? std::vector<std::pair<int, int>>{{0, height}}
                      : std::vector<std::pair<int, int>>{{8, 1}, {height - 3, 1}};
    for (const auto& [y, rowCount] : bands) {
      xcb_get_image_reply_t* r = xcb_get_image_reply(
          m_c,
          xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, static_cast<int16_t>(y), width,
                        static_cast<uint16_t>(rowCount), ~0u),
          nullptr);
      if (!r) return std::nullopt;
      rows.append(reinterpret_cast<const char*>(xcb_get_image_data(r)),
                  static_cast<size_t>(xcb_get_image_data_length(r)));
      std::free(r);
    }
    rows.append(reinterpret_cast<const char*>(&m_size), sizeof m_size);
    const size_t hash = std::hash<std::string>{}(rows);
    m_samples.push_back({ms(Clock::now() - start), hash});
    return hash;
  }

  XConnection m_x;
  xcb_connection_t* m_c;
  bool m_ready = false;
  bool m_wholeWindow = false;
  xcb_window_t m_root = 0, m_window = 0;
  xcb_atom_t m_netWmName = 0, m_utf8 = 0;
  QList<xcb_window_t> m_followed;
  Size m_size;
  std::vector<Sampled> m_samples;
};

// A fontconfig setup that is the system's without any face that has CJK glyphs (those of the
// program's list and the fallback faces that Debian's font packages bring), so that the cost of
// the font itself shows.
QString writeHidingFontConfig(const QString& folder) {
  const QString path = QDir(folder).filePath(u"fonts-without-cjk.conf"_s);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
      "  <selectfont><rejectfont>\n"
      "    <glob>/usr/share/fonts/truetype/wqy/*</glob>\n"
      "    <glob>/usr/share/fonts/opentype/noto/*CJK*</glob>\n"
      "    <glob>/usr/share/fonts/truetype/arphic/*</glob>\n"
      "    <glob>/usr/share/fonts/truetype/droid/*</glob>\n"
      "  </rejectfont></selectfont>\n</fontconfig>\n");
  return path;
}

Start runOnce(const Variant& v) {
  Start s;
  XSession x;
  const QString display = desktop::Start(x, QSize(1920, 1080), v.tray, s.problem);
  if (display.isEmpty()) return s;
  WindowWatch watch(display);
  if (!watch.ready()) {
    s.problem = u"no X connection"_s;
    return s;
  }
  QTemporaryDir folder;
  const QString binary = folder.filePath(QFileInfo(v.binary).fileName());
  if (!QFile::copy(v.binary, binary)) {
    s.problem = u"the binary could not be copied"_s;
    return s;
  }
  const QStringList environment = v.environment + desktop::programEnvironment(display);

  const Clock::time_point start = Clock::now();
  const pid_t pid = child::spawn(binary, environment, !g_verbose, v.arguments);
  if (pid < 0) {
    s.problem = u"fork failed"_s;
    return s;
  }
  s = watch.follow(v.title, start, pid, v.wholeWindow);
  if (s.problem.isEmpty() || s.ok) {
    s.peakMiB = proc::statusKiB(pid, "VmHWM:") / 1024.0;
    s.cpuMs = proc::scheduledMs(pid);
  }
  child::stop(pid);
  x.stop();
  return s;
}

// ---- Figures ----

using Figure = double Start::*;
const struct {
  const char16_t* name;
  Figure figure;
} kFigures[] = {
    {u"mapped ms", &Start::mapped},        {u"exposed ms", &Start::exposed},
    {u"painted ms", &Start::painted},      {u"CPU ms at 2 s", &Start::cpuMs},
    {u"peak MiB at 2 s", &Start::peakMiB},
};

QList<double> values(const QList<Start>& runs, Figure f) {
  QList<double> values;
  for (const Start& s : runs)
    if (s.ok) values << s.*f;
  return values;
}

// For each variant, the rounds it took part in, all of them run in turn.
QList<QList<Start>> runRounds(const QList<Variant>& variants, int rounds) {
  QList<QList<Start>> runs(variants.size());
  // One start of each, not counted: the binaries, libraries and font caches come into memory.
  for (const Variant& v : variants) (void)runOnce(v);
  for (int round = 0; round < rounds; ++round) {
    for (qsizetype i = 0; i < variants.size(); ++i) {
      const Start s = runOnce(variants[i]);
      if (!s.ok)
        std::fprintf(stderr, "%s, round %d: %s\n", qUtf8Printable(variants[i].name), round + 1,
                     qUtf8Printable(s.problem));
      runs[i] << s;
    }
    if (g_verbose) std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
  }
  return runs;
}

void printComparison(const QList<Variant>& variants, const QList<QList<Start>>& runs) {
  const QList<int> widths = {-16, 8, 15, 15, 8, 15, 15, 6};
  printLine(line({u"figure"_s, variants[0].name, u"p25–p75"_s, u"min–max"_s, variants[1].name,
                  u"p25–p75"_s, u"min–max"_s, u"ratio"_s},
                 widths));
  for (const auto& f : kFigures) {
    const Spread a = spreadOf(values(runs[0], f.figure));
    const Spread b = spreadOf(values(runs[1], f.figure));
    const auto range = [](double low, double high) { return number(low) + u"–"_s + number(high); };
    printLine(line({QString::fromUtf16(f.name), number(a.median), range(a.p25, a.p75),
                    range(a.min, a.max), number(b.median), range(b.p25, b.p75), range(b.min, b.max),
                    b.median > 0 ? number(a.median / b.median, 2) : u"-"_s},
                   widths));
  }
  printLine(u"%1 rounds counted of %2 for %3, %4 of %5 for %6; ratio: median over median."_s
                .arg(spreadOf(values(runs[0], &Start::painted)).count)
                .arg(runs[0].size())
                .arg(variants[0].name)
                .arg(spreadOf(values(runs[1], &Start::painted)).count)
                .arg(runs[1].size())
                .arg(variants[1].name));
}

void printVariants(const QList<Variant>& variants, const QList<QList<Start>>& runs) {
  const QList<int> widths = {-34, 11, 15, 10, 10, 9, 8};
  printLine(line({u"variant"_s, u"painted ms"_s, u"p25–p75"_s, u"vs first"_s, u"CPU ms"_s,
                  u"peak MiB"_s, u"vs first"_s},
                 widths));
  const Spread firstPaint = spreadOf(values(runs[0], &Start::painted));
  const Spread firstPeak = spreadOf(values(runs[0], &Start::peakMiB));
  for (qsizetype i = 0; i < variants.size(); ++i) {
    const Spread paint = spreadOf(values(runs[i], &Start::painted));
    const Spread cpu = spreadOf(values(runs[i], &Start::cpuMs));
    const Spread peak = spreadOf(values(runs[i], &Start::peakMiB));
    const auto delta = [](double v, double base) {
      return (v >= base ? u"+"_s : QString()) + number(v - base);
    };
    printLine(line(
        {variants[i].name, number(paint.median), number(paint.p25) + u"–"_s + number(paint.p75),
         i ? delta(paint.median, firstPaint.median) : u"-"_s, number(cpu.median),
         number(peak.median), i ? delta(peak.median, firstPeak.median) : u"-"_s},
        widths));
  }
}

// ---- Inside one start ----
//
// The start-up sequence of the program's main(), in a process of this benchmark that links the
// same code, with a clock read between its steps. One piece of the main window's work can be paid
// first, on its own ("first": its cost in a fresh process is the step's time, and what the main
// window then no longer pays shows how much of its construction it was), or the tray icon can be
// left out. Every start is a fresh child process on a fresh X server with a window manager.

// The main window's own fonts: its captions and fields in the CJK faces it asks for.
void firstSongTi() {
  for (const auto& [points, bold] : {std::pair{9.0, true}, std::pair{10.5, false}}) {
    QFont font;
    font.setFamilies({u"SimSun"_s, u"NSimSun"_s, u"Noto Serif CJK SC"_s, u"AR PL UMing CN"_s,
                      u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s});
    font.setPointSizeF(points);
    font.setBold(bold);
    const QFontMetrics metrics(font);
    (void)metrics.horizontalAdvance(u"RGB调节颜色演示十六进制代码"_s);
  }
}

// The application font on the menu bar's CJK captions, which it has to find a fallback for.
void firstMenuFont() {
  (void)QFontMetrics(QApplication::font()).horizontalAdvance(u"编辑功能设置帮助"_s);
}

// The colour list: an editable combo box with the 216 web-safe colours.
void firstCombo() {
  QComboBox combo;
  combo.setEditable(true);
  combo.addItems(webSafeColorTexts());
  combo.setEditText(u"网页安全色"_s);
}

// The window icon in 7 sizes and the 14 toolbar pictures, drawn once.
void firstIcons() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 72, 128})
    icon.addFile(u":/icons/tintora-%1.png"_s.arg(size), QSize(size, size));
  (void)icon.pixmap(16);
  for (int n = 1; n <= 14; ++n)
    (void)QIcon(u":/icons/toolbar/%1.png"_s.arg(n, 2, 10, QChar(u'0'))).pixmap(16);
}

// A tray icon shown as the main window shows it; without a tray on the display.
void firstTray() {
  QSystemTrayIcon tray(QIcon(u":/icons/tintora-16.png"_s));
  tray.setToolTip(u"Tintora"_s);
  tray.show();
  tray.hide();
}

class NoTray final : public TrayIcon {
 public:
  void add(const QIcon&, QMenu&) override {}
  void setTip(const QString&) override {}
  void remove() override {}
  [[nodiscard]] bool isShown() const override { return false; }
};

// Ends the wait after the first paint of the window and the flush that follows it.
class FirstPaint final : public QObject {
 public:
  FirstPaint(QWidget& window, QEventLoop& loop) : m_window(window), m_loop(loop) {}
  Clock::time_point m_at;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && !m_seen && widget && widget->window() == &m_window) {
      m_seen = true;
      QTimer::singleShot(0, this, [this] {
        m_at = Clock::now();
        m_loop.quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& m_window;
  QEventLoop& m_loop;
  bool m_seen = false;
};

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

int insideChild(const QString& first, bool noTray, int argc, char* argv[]) {
  XSession x;
  if (!x.startServerForThisProcess(QSize(1920, 1080))) return 1;
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  qInstallMessageHandler(Quiet);
  int status = 0;
  {
    const Clock::time_point start = Clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Tintora"_s);
    QApplication::setQuitOnLastWindowClosed(false);
    const Clock::time_point afterApp = Clock::now();
    // The window manager is there before the program starts; its start is not the program's.
    if (!x.startWindowManager()) return 1;
    Clock::time_point t = Clock::now();
    const double appMiB = proc::statusKiB(getpid(), "VmHWM:") / 1024.0;
    QList<double> steps = {ms(afterApp - start)};
    const auto step = [&] {
      const Clock::time_point now = Clock::now();
      steps << ms(now - t);
      t = now;
    };
    DesktopServices desktop;
    NoTray none;
    const Services real = desktop.services();
    const Services services{noTray ? none : real.tray,
                            real.windowLayer,
                            real.messageBox,
                            real.clipboard,
                            real.shell,
                            real.dialogs,
                            real.pickSources,
                            real.globalKeys};
    step();
    for (const QString& piece : first.split(u',', Qt::SkipEmptyParts)) {
      if (piece == u"menufont"_s) firstMenuFont();
      if (piece == u"songti"_s) firstSongTi();
      if (piece == u"combo"_s) firstCombo();
      if (piece == u"icons"_s) firstIcons();
      if (piece == u"tray"_s) firstTray();
    }
    step();
    QTemporaryDir folder;
    MainWindow form(services, folder.filePath(u"setting.ini"_s));
    step();
    QEventLoop loop;
    FirstPaint paint(form, loop);
    app.installEventFilter(&paint);
    showCentred(form);
    step();
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    if (paint.m_at == Clock::time_point()) {
      status = 1;
    } else {
      steps << ms(paint.m_at - t) << appMiB << proc::statusKiB(getpid(), "VmHWM:") / 1024.0;
      QStringList fields;
      for (double v : steps) fields << QString::number(v, 'f', 3);
      std::printf("inside\t%s\n", qUtf8Printable(fields.join(u'\t')));
      std::fflush(stdout);
    }
  }
  x.stop();
  return status;
}

struct InsideCase {
  QString name;
  QStringList args;
  QStringList environment;
};

void printInside(const QString& fonts, int rounds) {
  const QString hidden = u"FONTCONFIG_FILE="_s + fonts;
  const QList<InsideCase> cases = {
      {u"as main() does it"_s, {}, {}},
      {u"menu font first"_s, {u"--first"_s, u"menufont"_s}, {}},
      {u"SongTi fonts first"_s, {u"--first"_s, u"songti"_s}, {}},
      {u"both fonts first"_s, {u"--first"_s, u"menufont,songti"_s}, {}},
      {u"both fonts, then 216 colours"_s, {u"--first"_s, u"menufont,songti,combo"_s}, {}},
      {u"icons first"_s, {u"--first"_s, u"icons"_s}, {}},
      {u"tray icon first"_s, {u"--first"_s, u"tray"_s}, {}},
      {u"no tray icon"_s, {u"--no-tray"_s}, {}},
      {u"CJK font hidden"_s, {}, {hidden}},
      {u"CJK font hidden, fonts first"_s, {u"--first"_s, u"menufont,songti"_s}, {hidden}},
  };
  QList<QList<QList<double>>> figures(cases.size());  // case, step, runs
  for (int round = 0; round <= rounds; ++round) {
    for (qsizetype c = 0; c < cases.size(); ++c) {
      QProcess child;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      for (const QString& e : cases[c].environment)
        env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
      child.setProcessEnvironment(env);
      child.start(QCoreApplication::applicationFilePath(),
                  QStringList{u"--inside-child"_s} + cases[c].args);
      if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished(5000);
      }
      if (round == 0) continue;  // the first round brings files and caches into memory
      const QStringList f = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u'\t');
      if (f.size() != 9) {
        std::fprintf(stderr, "%s: the child failed\n", qUtf8Printable(cases[c].name));
        continue;
      }
      figures[c].resize(8);
      for (int i = 0; i < 8; ++i) figures[c][i] << f[i + 1].toDouble();
    }
  }
  const QList<int> widths = {-29, 12, 9, 7, 7, 6, 9, 7, 8, 10};
  printLine(
      line({u"inside one start, median ms"_s, u"QApplication"_s, u"services"_s, u"first"_s,
            u"MainWindow"_s, u"show"_s, u"to paint"_s, u"sum"_s, u"MiB app"_s, u"MiB paint"_s},
           widths));
  for (qsizetype c = 0; c < cases.size(); ++c) {
    if (figures[c].isEmpty()) continue;
    QStringList cells = {cases[c].name};
    double sum = 0;
    for (int i = 0; i < 6; ++i) {
      const double m = spreadOf(figures[c][i]).median;
      sum += m;
      cells << number(m);
    }
    cells << number(sum) << number(spreadOf(figures[c][6]).median)
          << number(spreadOf(figures[c][7]).median);
    printLine(line(cells, widths));
  }
  printLine(
      u"QApplication: its constructor (the X connection, the platform plugin, fontconfig);"_s);
  printLine(u"services: DesktopServices; first: the piece paid before the main window, alone;"_s);
  printLine(
      u"MainWindow: the main window's constructor; show: adjustSize, move, show; to paint: until"_s);
  printLine(
      u"  its first paint has been flushed. MiB: peak resident memory after the QApplication and"_s);
  printLine(u"  after the paint. Medians of %1 starts, each a fresh process."_s.arg(rounds));
}

}  // namespace

int main(int argc, char* argv[]) {
  QString first;
  bool asInsideChild = false, noTray = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--inside-child") == 0) asInsideChild = true;
    if (std::strcmp(argv[i], "--no-tray") == 0) noTray = true;
    if (std::strcmp(argv[i], "--first") == 0 && i + 1 < argc)
      first = QString::fromLocal8Bit(argv[++i]);
  }
  // The child's QApplication is one of the steps it times.
  if (asInsideChild) return insideChild(first, noTray, argc, argv);

  QCoreApplication app(argc, argv);
  int rounds = 15, pickRounds = 0, variantRounds = 0, insideRounds = 0;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const bool more = i + 1 < args.size() && !args[i + 1].startsWith(u"--"_s);
    if (args[i] == u"--rounds"_s && more) rounds = std::max(1, args[++i].toInt());
    if (args[i] == u"--pick"_s) pickRounds = more ? std::max(1, args[++i].toInt()) : 15;
    if (args[i] == u"--variants"_s) variantRounds = more ? std::max(1, args[++i].toInt()) : 8;
    if (args[i] == u"--inside"_s) insideRounds = more ? std::max(1, args[++i].toInt()) : 8;
    if (args[i] == u"--verbose"_s) g_verbose = true;
  }
  // Children that are killed must not take the benchmark with them through a broken pipe.
  std::signal(SIGPIPE, SIG_IGN);

  const Variant program{u"Tintora"_s, QStringLiteral(TINTORA_BINARY), u"Tintora"_s, {}, false, {},
                        false};
  const Variant minimal{u"Minimal"_s, QStringLiteral(MINIMAL_BINARY), u"Minimal"_s, {}, false, {},
                        false};
  const QList<Variant> pair = {program, minimal};
  printComparison(pair, runRounds(pair, rounds));

  if (pickRounds > 0) {
    // The picker's title is the Chinese one, as written.
    Variant main = program;
    main.environment << u"LC_ALL=C.UTF-8"_s << u"LANGUAGE=zh_CN"_s;
    Variant pick{u"--pick"_s,      program.binary, u"屏幕取色（F2 或回车取色）"_s,
                 main.environment, false,          {u"--pick"_s}};
    printLine({});
    const QList<Variant> pickPair = {pick, main};
    printComparison(pickPair, runRounds(pickPair, pickRounds));
  }

  QTemporaryDir folder;
  const QString fonts = writeHidingFontConfig(folder.path());
  if (variantRounds > 0) {
    Variant noCjk = program;
    noCjk.name = u"Tintora, CJK font hidden"_s;
    noCjk.environment << u"FONTCONFIG_FILE="_s + fonts;
    Variant tray = program;
    tray.name = u"Tintora, a system tray running"_s;
    tray.tray = true;
    Variant minimalTray = minimal;
    minimalTray.name = u"Minimal, a system tray running"_s;
    minimalTray.tray = true;
    const QList<Variant> variants = {program, noCjk, tray, minimal, minimalTray};
    printLine({});
    printVariants(variants, runRounds(variants, variantRounds));
  }
  if (insideRounds > 0) {
    printLine({});
    printInside(fonts, insideRounds);
  }
  return 0;
}
