#include "screen/StillScreen.h"

#include <QScreen>

#include "screen/StillWindow.h"

StillScreen::StillScreen(const QImage& still, QObject* parent)
    : StillScreen(std::make_unique<StillCapture>(still), parent) {}

StillScreen::StillScreen(std::unique_ptr<StillCapture> pixels, QObject* parent)
    : WindowedScreen(*pixels, pixels->picture(), parent), m_pixels(std::move(pixels)) {}

void StillScreen::showWindow(StillWindow& window, QScreen&, int number, qsizetype) {
  // A title of its own: a desktop that lists it would otherwise number the main window's.
  window.setWindowTitle(number ? tr("Tintora 截图 %1").arg(number) : tr("Tintora 截图"));
  window.showFullScreen();
}

QPoint StillScreen::originOf(const StillWindow& window) const {
  return window.screen()->geometry().topLeft();
}
