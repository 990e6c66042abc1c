// What opening a picture in the picture picker costs: for JPEG (quality 90, smooth gradients with
// noise) and GIF pictures of 1000 × 800, 6000 × 4000 and 20000 × 20000 pixels, the time from the
// file name to a painted picture window (the main window's own pickFromPicture command, its file
// dialog answered at once, until the picture control has painted on a private 1920x1080 Xvfb with a
// window manager) and that process's peak resident memory; beside it, the time and peak
// memory of a plain full-size QImageReader::read() of the same file, and the time of a decode alone
// at the size the picker decoded at (QImageReader::setScaledSize: for a JPEG, the entropy decoding
// that no scale avoids, which is the floor of any opening). A full decode that QImageReader
// refuses (its allocation limit) is run once more with the limit lifted, and both outcomes are
// shown.
//
// run: bench_picture [--runs N] [--keep DIR]
// The pictures are made in a temporary folder (--keep DIR: in DIR, left there and reused). Every
// measurement runs in a child process of its own, so that its peak memory is its own; each is
// repeated N times (3) and the median taken. A child can be run by hand, e.g. for a profiler:
//   bench_picture --open FILE        the picture window, on a private X server
//   bench_picture --decode FILE [--no-limit] [--scaled WxH]
// and prints its raw figures: kind, ms, of which in the command ms, peak KiB, KiB before, ok,
// note.

#include <sys/resource.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "Events.h"
#include "NamedControls.h"
#include "Proc.h"
#include "Sizes.h"
#include "Stats.h"
#include "Table.h"
#include "TestPictures.h"
#include "XSession.h"
#include "app/MainWindow.h"
#include "picture/PicturePicker.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "platform/controls/ImageBox.h"

using namespace Qt::StringLiterals;
using namespace events;
using namespace stats;
using namespace table;

namespace {

constexpr int kDeadlineMs = 120000;

// ---- The pictures ----

// A small deterministic noise source; the pictures are the same on every run.
class Noise {
 public:
  int next(int amplitude) {
    m_state ^= m_state << 13, m_state ^= m_state >> 7, m_state ^= m_state << 17;
    return static_cast<int>(m_state % static_cast<quint64>(2 * amplitude + 1)) - amplitude;
  }

 private:
  quint64 m_state = 0x9E3779B97F4A7C15ull;
};

// A photo-like scene as smooth separable terms in the picture's own proportions, so that every
// size shows the same scene: a sky-to-ground gradient, broad waves and a bright soft spot. The
// rows and columns are worked out once; a pixel adds them up with its noise.
class Scene {
 public:
  Scene(int width, int height) : m_x(width), m_y(height) {
    const double pi = std::numbers::pi;
    for (int x = 0; x < width; ++x) {
      const double u = x / double(width);
      m_x[x] = {70 * std::sin(u * 2.3 * pi), 40 * std::cos(u * 3.1 * pi + 0.5), 60 * u - 30,
                std::exp(-std::pow((u - 0.68) / 0.18, 2))};
    }
    for (int y = 0; y < height; ++y) {
      const double v = y / double(height);
      m_y[y] = {140 - 90 * v, 120 + 40 * std::sin(v * 1.7 * pi), 200 - 150 * v,
                std::exp(-std::pow((v - 0.3) / 0.2, 2))};
    }
  }

  // The pixel's red, green and blue, noise not yet added.
  [[nodiscard]] std::array<int, 3> at(int x, int y) const {
    const Terms& a = m_x[x];
    const Terms& b = m_y[y];
    const double spot = 110 * a.spot * b.spot;
    return {static_cast<int>(b.r + a.r + spot), static_cast<int>(b.g + a.g + spot),
            static_cast<int>(b.b + a.b + spot)};
  }

 private:
  struct Terms {
    double r, g, b, spot;
  };
  std::vector<Terms> m_x, m_y;
};

int clamp(int v) {
  return std::clamp(v, 0, 255);
}

bool writeJpeg(const QString& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  if (image.isNull()) return false;
  const Scene scene(width, height);
  Noise noise;
  for (int y = 0; y < height; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const std::array<int, 3> c = scene.at(x, y);
      const int grain = noise.next(10);  // luminance grain, as a sensor gives
      for (int i = 0; i < 3; ++i) line[3 * x + i] = uchar(clamp(c[i] + grain + noise.next(3)));
    }
  }
  QImageWriter writer(path, "jpeg");
  writer.setQuality(90);
  return writer.write(image);
}

// The same scene in a palette of 16 colours, dithered by the noise.
bool writeGif(const QString& path, int width, int height) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QList<QColor> palette;
  for (int i = 0; i < 16; ++i) palette << QColor(20 + 14 * i, 60 + 9 * i, 200 - 11 * i);
  const Scene scene(width, height);
  Noise noise;
  // Written as it is made: the whole index list of a 20000 × 20000 picture would take gigabytes.
  test_pictures::GifWriter gif(file, width, height, palette);
  gif.beginImage(false);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::array<int, 3> c = scene.at(x, y);
      const int level = (c[0] + c[1] + c[2]) / 3 + noise.next(12);
      gif.pixel(std::clamp(level * 16 / 256, 0, 15));
    }
  gif.endImage();
  return gif.finish();
}

// ---- The children ----

long long peakKiB() {
  const long long hwm = proc::statusKiB(getpid(), "VmHWM:");
  if (hwm > 0) return hwm;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// What Qt said while a child ran: the decoders tell why they refuse a picture only this way.
QStringList g_messages;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qUtf8Printable(message));
  g_messages << message.simplified();
}

// Why a picture was refused, for the table: the reader's error and what the decoder said.
QString reason(const QString& error) {
  for (const QString& m : std::as_const(g_messages))
    if (m.contains(u"allocation limit"_s))
      return u"refused at the %1 MiB allocation limit"_s.arg(QImageReader::allocationLimit());
  QStringList parts = g_messages;
  if (!error.isEmpty()) parts.prepend(error);
  return parts.join(u"; "_s);
}

void printResult(const char* kind, double ms, double loadMs, long long before, bool ok,
                 const QString& note) {
  QString text = note;
  text.replace(u'\t', u' ');
  std::printf("%s\t%.1f\t%.1f\t%lld\t%lld\t%d\t%s\n", kind, ms, loadMs, peakKiB(), before,
              ok ? 1 : 0, qUtf8Printable(text));
  std::fflush(stdout);
}

// scaled: the size to decode at, or none for the full size.
int decodeChild(const QString& path, bool noLimit, QSize scaled, int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  qInstallMessageHandler(collect);
  if (noLimit) QImageReader::setAllocationLimit(0);
  const long long before = peakKiB();
  QElapsedTimer timer;
  timer.start();
  QImageReader reader(path);
  if (scaled.isValid()) reader.setScaledSize(scaled);
  const QImage image = reader.read();
  const double ms = timer.nsecsElapsed() / 1e6;
  const QString note = image.isNull() ? reason(reader.errorString())
                                      : u"%1x%2"_s.arg(image.width()).arg(image.height());
  printResult(noLimit ? "decode-nolimit" : "decode", ms, ms, before, !image.isNull(), note);
  return 0;
}

// Answers a message box at once, so that a picture that fails cannot wait for a person.
class NoteBox final : public MessageBox {
 public:
  void show(QWidget*, const QString& text) override { m_text = text; }
  bool ask(QWidget*, const QString& text, const QString&, const QString&) override {
    m_text = text;
    return false;
  }
  QString m_text;
};

// Answers the open dialog with the picture at once; no other dialog is asked for.
class ChosenFile final : public DialogRunner {
 public:
  explicit ChosenFile(QString path) : m_path(std::move(path)) {}
  std::optional<QColor> pickColor(QWidget*, const QColor&, const QString&) override { return {}; }
  QString openFile(QWidget*, const FileDialogRequest&) override { return m_path; }
  std::optional<QString> askText(QWidget*, const QString&, const QString&,
                                 const QString&) override {
    return {};
  }
  QString saveFile(QWidget*, const FileDialogRequest&, QString*) override { return {}; }

 private:
  QString m_path;
};

// Sees the picture control's first paint, wherever the command builds it, and stops the wait once
// the paint and the flush of the window that follows it are done.
class PaintWatch final : public QObject {
 public:
  explicit PaintWatch(QEventLoop& loop) : m_loop(loop) {}
  bool m_painted = false;
  std::chrono::steady_clock::time_point m_at;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_painted && watched->objectName() == u"pictureBox"_s) {
      m_painted = true;
      // A zero timer runs once this round of painting and its flush have finished.
      QTimer::singleShot(0, this, [this] {
        m_at = std::chrono::steady_clock::now();
        m_loop.quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& m_loop;
};

// The picture window, while it is shown.
PicturePicker* shownPicturePicker() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<PicturePicker*>(w); p && p->isVisible()) return p;
  return nullptr;
}

int measureOpen(const QString& path, XSession& x, int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (!x.startWindowManager()) {
    std::fprintf(stderr, "the window manager did not start\n");
    return 1;
  }
  DesktopServices desktop;
  const Services real = desktop.services();
  NoteBox box;
  ChosenFile chosen(path);
  const Services services{real.tray,        real.windowLayer, box,
                          real.clipboard,   real.shell,       chosen,
                          real.pickSources, real.globalKeys};
  QTemporaryDir dir;
  MainWindow form(services, dir.filePath(u"setting.ini"_s));
  form.adjustSize();
  form.show();
  if (!waitExposed(form)) {
    std::fprintf(stderr, "the main window was not shown\n");
    return 1;
  }
  // The command moves the main window to the left edge before it builds the picker: done here
  // first, so that the window manager's part of that move is not timed.
  form.move(0, form.y());
  processEventsFor(300);
  QAction* pickFromPicture = namedChild<QAction>(form, u"pickFromPicture"_s);
  const long long before = peakKiB();
  g_messages.clear();  // only what the load says

  QEventLoop loop;
  PaintWatch watch(loop);
  app.installEventFilter(&watch);
  const auto start = std::chrono::steady_clock::now();
  pickFromPicture->trigger();
  const auto afterLoad = std::chrono::steady_clock::now();
  const auto ms = [&](auto end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
  };
  PicturePicker* picker = shownPicturePicker();
  if (!picker) {
    printResult("open", ms(afterLoad), ms(afterLoad), before, false,
                reason({}).isEmpty() ? box.m_text : box.m_text + u" ("_s + reason({}) + u")"_s);
    return 0;
  }
  QTimer::singleShot(kDeadlineMs, &loop, &QEventLoop::quit);
  if (!watch.m_painted || watch.m_at == std::chrono::steady_clock::time_point()) loop.exec();
  if (watch.m_at == std::chrono::steady_clock::time_point()) {
    printResult("open", ms(std::chrono::steady_clock::now()), ms(afterLoad), before, false,
                u"no paint within %1 s"_s.arg(kDeadlineMs / 1000));
    return 0;
  }
  const ImageBox* pictureBox = pictureBoxOf(*picker);
  const QSize shown = pictureBox->size();
  const QSize decoded = pictureBox->picture().size();
  printResult("open", ms(watch.m_at), ms(afterLoad), before, true,
              u"decoded %1x%2, shown %3x%4"_s.arg(decoded.width())
                  .arg(decoded.height())
                  .arg(shown.width())
                  .arg(shown.height()));
  return 0;
}

int openChild(const QString& path, int argc, char* argv[]) {
  XSession x;
  if (!x.startServerForThisProcess(QSize(1920, 1080))) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  // No session bus: the tray icon takes the XEmbed path, and no bus daemon is started that
  // could outlive the run.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  qInstallMessageHandler(collect);
  const int status = measureOpen(path, x, argc, argv);
  x.stop();
  return status;
}

// ---- The parent ----

struct Result {
  bool ran = false, ok = false;
  double ms = 0, loadMs = 0, peakMiB = 0, beforeMiB = 0;
  QString note;
};

Result runChild(const QStringList& args) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), args);
  Result r;
  if (!child.waitForFinished(kDeadlineMs + 60000)) {
    child.kill();
    child.waitForFinished(5000);
    r.note = u"the child did not finish"_s;
    return r;
  }
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QStringList f = QString::fromUtf8(line).split(u'\t');
    if (f.size() < 7) continue;
    r.ran = true;
    r.ms = f[1].toDouble(), r.loadMs = f[2].toDouble();
    r.peakMiB = f[3].toDouble() / 1024, r.beforeMiB = f[4].toDouble() / 1024;
    r.ok = f[5] == u"1"_s;
    r.note = f[6];
  }
  if (!r.ran)
    r.note = u"the child failed: "_s + QString::fromUtf8(child.readAllStandardError()).simplified();
  return r;
}

// The median run of several: by time, with the peak memory's median beside it.
Result medianOf(const QList<Result>& runs) {
  QList<double> ms, loadMs, peak, before;
  Result m;
  for (const Result& r : runs) {
    if (!r.ran) continue;
    ms << r.ms, loadMs << r.loadMs, peak << r.peakMiB, before << r.beforeMiB;
    m.ran = true, m.ok = r.ok, m.note = r.note;
  }
  if (!m.ran && !runs.isEmpty()) m.note = runs.last().note;
  m.ms = median(ms), m.loadMs = median(loadMs), m.peakMiB = median(peak),
  m.beforeMiB = median(before);
  return m;
}

Result measure(const QStringList& args, int runs) {
  QList<Result> results;
  for (int i = 0; i < runs; ++i) {
    results << runChild(args);
    if (!results.last().ran) break;
  }
  return medianOf(results);
}

struct Picture {
  QString format;
  QSize size;
  QString path;
};

int runParent(int runs, const QString& keep, int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString folder = keep.isEmpty() ? temporary.path() : keep;
  QDir().mkpath(folder);

  QList<Picture> pictures;
  for (const QString& format : {u"JPEG"_s, u"GIF"_s})
    for (const QSize size : {QSize(1000, 800), QSize(6000, 4000), QSize(20000, 20000)}) {
      const QString name = u"%1x%2.%3"_s.arg(size.width())
                               .arg(size.height())
                               .arg(format == u"JPEG"_s ? u"jpg"_s : u"gif"_s);
      pictures << Picture{format, size, QDir(folder).filePath(name)};
    }
  for (const Picture& p : pictures) {
    if (QFileInfo::exists(p.path)) continue;
    QElapsedTimer timer;
    timer.start();
    const bool made = p.format == u"JPEG"_s ? writeJpeg(p.path, p.size.width(), p.size.height())
                                            : writeGif(p.path, p.size.width(), p.size.height());
    std::fprintf(stderr, "made %s in %.1f s\n", qUtf8Printable(QFileInfo(p.path).fileName()),
                 timer.elapsed() / 1e3);
    if (!made) {
      std::fprintf(stderr, "%s could not be written\n", qUtf8Printable(p.path));
      return 1;
    }
  }

  const QList<int> widths = {-6, -11, 8, 8, 8, 9, 9, 10, 6, 9, 7, -1};
  printLine(line({u"format"_s, u"size"_s, u"file MiB"_s, u"open ms"_s, u"Load ms"_s, u"open MiB"_s,
                  u"full ms"_s, u"full MiB"_s, u"ratio"_s, u"scaled ms"_s, u"ratio"_s, u"notes"_s},
                 widths));
  double openBase = 0, decodeBase = 0;
  bool lifted = false, anyOpenFailed = false;
  QString target, scaledTarget;
  for (const Picture& p : pictures) {
    const Result open = measure({u"--open"_s, p.path}, runs);
    Result full = measure({u"--decode"_s, p.path}, runs);
    // The decode alone at the size the picker decoded at, where that is smaller than the full one.
    const QRegularExpressionMatch decodedAt =
        QRegularExpression(u"^decoded (\\d+x\\d+)"_s).match(open.note);
    const QSize decoded = decodedAt.hasMatch() ? sizes::parse(decodedAt.captured(1)) : QSize();
    const Result scaled =
        open.ok && decoded.isValid() && decoded != p.size
            ? measure({u"--decode"_s, p.path, u"--scaled"_s, decodedAt.captured(1)}, runs)
            : Result{};
    QStringList notes;
    QString mark;
    // Found by trying declared sizes: 16383 × 16383 decodes once the limit is lifted, 16384 × 16384
    // does not, nor does 20000 × 20000; 40000 × 1000 does.
    const bool overGifCap =
        p.format == u"GIF"_s && qint64(p.size.width()) * p.size.height() >= (qint64(1) << 28);
    const QString cap = overGifCap ? u" (the GIF decoder's own cap: 2^28 pixels)"_s : QString();
    if (open.ran && !open.ok) notes << u"open fails: "_s + open.note + cap, anyOpenFailed = true;
    if (full.ran && !full.ok) {
      notes << u"full decode fails: "_s + full.note;
      const Result unlimited = measure({u"--decode"_s, p.path, u"--no-limit"_s}, runs);
      if (unlimited.ok) {
        full = unlimited, mark = u"*"_s, lifted = true;
      } else {
        full.ok = false;
        if (unlimited.ran) notes << u"with the limit lifted too: "_s + unlimited.note + cap;
      }
    }
    if (!open.ran) notes << open.note;
    if (!full.ran) notes << full.note;
    if (open.ok) notes.prepend(open.note);
    if (open.ran) openBase = open.beforeMiB;
    if (full.ran) decodeBase = full.beforeMiB;
    const QString fileMiB = number(QFileInfo(p.path).size() / 1048576.0);
    const QString openMs = open.ran ? number(open.ms) + (open.ok ? QString() : u"!"_s) : u"-"_s;
    const QString ratio = open.ok && full.ok && full.ms > 0 ? number(open.ms / full.ms, 2) : u"-"_s;
    const QString scaledRatio =
        open.ok && scaled.ok && scaled.ms > 0 ? number(open.ms / scaled.ms, 2) : u"-"_s;
    if (p.format == u"JPEG"_s && p.size == QSize(6000, 4000) && ratio != u"-"_s)
      target =
          u"6000 × 4000 JPEG: opens in %1 of its full decode's time (target: under 0.25)."_s.arg(
              ratio);
    if (p.format == u"JPEG"_s && p.size == QSize(6000, 4000) && scaledRatio != u"-"_s)
      scaledTarget =
          u"6000 × 4000 JPEG: opens in %1 ms, %2 times its scaled decode alone of %3 ms (target: "
          u"within 1.25)."_s.arg(number(open.ms), scaledRatio, number(scaled.ms));
    printLine(
        line({p.format, u"%1 × %2"_s.arg(p.size.width()).arg(p.size.height()), fileMiB, openMs,
              open.ran ? number(open.loadMs) : u"-"_s, open.ran ? number(open.peakMiB) : u"-"_s,
              full.ok ? number(full.ms) + mark : u"failed"_s,
              full.ok ? number(full.peakMiB) + mark : u"-"_s, ratio,
              scaled.ok ? number(scaled.ms) : u"-"_s, scaledRatio, notes.join(u"; "_s)},
             widths));
  }
  printLine({});
  printLine(
      u"open ms: from the file name to the picture window's first paint after the load, flushed;"_s);
  printLine(
      u"Load ms: the part of it inside the pickFromPicture command (PicturePicker::showPicture:"_s);
  printLine(u"  reading, decoding, sizing); the rest is the window manager's map and the paint."_s);
  printLine(u"  ratio: open ms / full ms."_s);
  printLine(u"scaled ms: a decode alone at the size the picker decoded at (only where that is"_s);
  printLine(u"  smaller than the full size); its ratio: open ms / scaled ms."_s);
  printLine(
      u"MiB: the child's peak resident memory (VmHWM); before the picture it was %1 MiB in an"_s
          .arg(number(openBase)));
  printLine(
      u"  open child (QApplication on the X server, main window shown) and %1 MiB in a decode"_s
          .arg(number(decodeBase)));
  printLine(
      u"  child (QCoreApplication only). Medians of %1 runs, each in a child of its own."_s.arg(
          runs));
  if (lifted) {
    printLine(
        u"* refused at QImageReader's default allocation limit of %1 MiB; these figures are"_s.arg(
            QImageReader::allocationLimit()));
    printLine(u"  with the limit lifted (QImageReader::setAllocationLimit(0))."_s);
  }
  if (anyOpenFailed)
    printLine(u"! the open failed; the time is until the command returned with its message."_s);
  if (!target.isEmpty()) printLine(target);
  if (!scaledTarget.isEmpty()) printLine(scaledTarget);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QString open, decode, keep;
  QSize scaled;
  bool noLimit = false;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    const bool more = i + 1 < argc;
    if (arg == u"--open"_s && more) open = QString::fromLocal8Bit(argv[++i]);
    if (arg == u"--decode"_s && more) decode = QString::fromLocal8Bit(argv[++i]);
    if (arg == u"--keep"_s && more) keep = QString::fromLocal8Bit(argv[++i]);
    if (arg == u"--runs"_s && more) runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
    if (arg == u"--no-limit"_s) noLimit = true;
    if (arg == u"--scaled"_s && more) scaled = sizes::parse(QString::fromLocal8Bit(argv[++i]));
  }
  if (!open.isEmpty()) return openChild(open, argc, argv);
  if (!decode.isEmpty()) return decodeChild(decode, noLimit, scaled, argc, argv);
  return runParent(runs, keep, argc, argv);
}
