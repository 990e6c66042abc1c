// What the colour window costs: its opening, from the menu command to the window exposed, beside
// the colour dialog's (Qt's own, as the colour dialog command opens it), and a hand-over of a
// picked colour to the main window's fields with the window open beside the same with it
// closed, and what the window computes for a colour without painting it. Each on a private Xvfb
// with openbox; medians of repeated runs.
//
// run: build/bench/bench_colorwindow [--rounds N]

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "NamedControls.h"
#include "ShownWindows.h"
#include "Stats.h"
#include "XSession.h"
#include "app/ColorWindow.h"
#include "app/MainWindow.h"
#include "color/ColorForms.h"
#include "color/Contrast.h"
#include "color/NamedColors.h"
#include "platform/Services.h"

using namespace Qt::StringLiterals;

namespace {

double msSince(const QElapsedTimer& clock) {
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// A fill as the picker's hand-over makes it, and the event loop's turn after it, per fill.
double handOverMs(MainWindow& form, int fills) {
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < fills; ++i) {
    form.currentColor().fillFromColorValue(colorValueOf(i & 0xFF, (i >> 8) & 0xFF, (i * 7) & 0xFF));
    QCoreApplication::processEvents();
  }
  return msSince(clock) / fills;
}

// What the window computes for one colour, without painting: every form, the name, the contrast.
double computeMs(int colours) {
  QElapsedTimer clock;
  clock.start();
  qsizetype sink = 0;
  for (int i = 0; i < colours; ++i) {
    const ColorValue c = colorValueOf(i & 0xFF, (i >> 8) & 0xFF, (i * 7) & 0xFF);
    for (auto form : {webHexText, plainHexText, rgbCommaText, rgbSpaceText, hslText, oklchText,
                      labText, hsvText, cmykText, prefixedHexText})
      sink += form(c).size();
    sink += templateText(u"{r}, {g}, {b}", c).size();
    sink += nearestNamedColor(c).named.name.size();
    sink += contrastRatioText(contrastRatio(c, colorValueOf(255, 255, 255))).size();
    sink += contrastRatioText(contrastRatio(c, colorValueOf(0, 0, 0))).size();
  }
  if (sink == 0) std::puts("");
  return msSince(clock) / colours;
}

void print(const char* what, const QList<double>& values) {
  const stats::Spread s = stats::spreadOf(values);
  std::printf("%-44s %10.3f %10.3f %10.3f %6d\n", what, s.median, s.p25, s.p75, s.count);
}

}  // namespace

int main(int argc, char* argv[]) {
  int rounds = 20;
  for (int i = 1; i + 1 < argc; ++i)
    if (qstrcmp(argv[i], "--rounds") == 0) rounds = std::max(1, atoi(argv[i + 1]));
  XSession x;
  if (!x.startServerForThisProcess()) return 1;
  qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  QApplication app(argc, argv);
  x.startWindowManager();

  QTemporaryDir dir;
  DesktopServices desktop;
  MainWindow form(desktop.services(), dir.filePath(u"setting.ini"_s));
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;

  QList<double> window, dialog, open, closed;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer clock;
    clock.start();
    menuItem(form, u"showColorWindow"_s)->trigger();
    ColorWindow* shown = shownWindows<ColorWindow>().value(0);
    if (!shown || !QTest::qWaitForWindowExposed(shown)) return 1;
    window << msSince(clock);
    open << handOverMs(form, 200);
    shown->close();
    QCoreApplication::processEvents();

    clock.restart();
    QColorDialog colors(QColor(18, 52, 86), &form);
    colors.show();
    if (!QTest::qWaitForWindowExposed(&colors)) return 1;
    dialog << msSince(clock);
    colors.close();
    closed << handOverMs(form, 200);
  }
  std::printf("%-44s %10s %10s %10s %6s\n", "figure (ms)", "median", "p25", "p75", "runs");
  print("colour window: command to exposed", window);
  print("colour dialog: shown to exposed", dialog);
  print("hand-over, colour window open", open);
  print("hand-over, colour window closed", closed);
  QList<double> compute;
  for (int round = 0; round < rounds; ++round) compute << computeMs(1000);
  print("the window's texts for one colour, unpainted", compute);
  const double extra = stats::median(open) - stats::median(closed);
  std::printf("window over dialog %.2fx; a hand-over costs %.4f ms more with the window open\n",
              stats::median(window) / stats::median(dialog), extra);
  return 0;
}
