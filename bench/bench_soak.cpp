// A long run in a short time: the screen picker's poll for 30 minutes of polling (18,000 polls,
// against the real X services of a private Xvfb) and 72,000 colour changes of the main window,
// each refreshing its inverted colour, with the colour changing all the while. Prints the resident
// memory and the open file descriptors before and after each; a leak shows as growth.
//
// run: build/bench/bench_soak

#include <unistd.h>
#include <QApplication>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "NamedControls.h"
#include "Proc.h"
#include "XSession.h"
#include "app/MainWindow.h"
#include "color/ColorTools.h"
#include "platform/Services.h"
#include "screen/ScreenPicker.h"

using namespace Qt::StringLiterals;

namespace {

struct Reading {
  long kib;
  qsizetype fds;
};

Reading read() {
  return {static_cast<long>(proc::statusKiB(getpid(), "VmRSS:")), proc::openDescriptors(getpid())};
}

void print(const char* what, long count, Reading start, Reading end) {
  std::printf("%-28s %8ld %12ld %12ld %10ld %8lld %8lld %6lld\n", what, count, start.kib, end.kib,
              end.kib - start.kib, static_cast<long long>(start.fds),
              static_cast<long long>(end.fds), static_cast<long long>(end.fds - start.fds));
}

}  // namespace

int main(int argc, char* argv[]) {
  XSession x;
  if (!x.startServerForThisProcess()) return 1;
  qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
  // No session bus: its connection would open descriptors of its own at some moment of the run.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  QApplication app(argc, argv);
  x.startWindowManager();

  QTemporaryDir dir;
  DesktopServices desktop;
  const Services services = desktop.services();
  if (!desktop.x11Screen()) return 1;
  MainWindow form(services, dir.filePath(u"setting.ini"_s));
  form.show();
  ScreenPicker picker(*desktop.x11Screen(), form.currentColor(), services.windowLayer,
                      services.dialogs, services.messageBox);
  picker.show();
  ThreeValueCheckBox* invertCheck = namedChild<ThreeValueCheckBox>(form, u"invertCheck"_s);
  QSlider* zoom = namedChild<QSlider>(picker, u"zoom"_s);
  XSession::run(u"xdotool"_s, {u"mousemove"_s, u"640"_s, u"512"_s});

  std::printf("%-28s %8s %12s %12s %10s %8s %8s %6s\n", "run", "count", "start KiB", "end KiB",
              "growth", "fds", "fds end", "more");
  // A warm-up of both, so that caches and first allocations are not counted as growth.
  invertCheck->setValue(1);
  for (int i = 0; i < 2000; ++i) {
    zoom->setValue(i % 5 + 1);
    picker.poll();
    form.currentColor().fillFromColorValue(static_cast<ColorValue>((i * 2654435761u) & 0xFFFFFF));
    if (i % 20 == 0) QCoreApplication::processEvents();
  }

  const long polls = 30L * 60 * 10;
  Reading start = read();
  for (long i = 0; i < polls; ++i) {
    zoom->setValue(static_cast<int>(i % 5) + 1);
    picker.poll();
    if (i % 20 == 0) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  print("picker poll, 30 min", polls, start, read());

  const long ticks = 60L * 60 * 20;
  start = read();
  for (long i = 0; i < ticks; ++i) {
    form.currentColor().fillFromColorValue(static_cast<ColorValue>((i * 2654435761u) & 0xFFFFFF));
    if (i % 20 == 0) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  print("main window colour changes", ticks, start, read());
  return 0;
}
