#include "screen/DesktopScreen.h"

#include <QScreen>

#include "platform/PerScreenPlacement.h"
#include "screen/PickerText.h"
#include "screen/StillWindow.h"

DesktopScreen::DesktopScreen(ScreenCapture& live, PerScreenPlacement* placement, QObject* parent)
    : WindowedScreen(live, QImage(), parent), m_placement(placement) {}

void DesktopScreen::showWindow(StillWindow& window, QScreen& screen, int number, qsizetype count) {
  window.setWindowTitle(liveWindowTitle(number));
  window.show();
  if (m_placement && count > 1)
    m_placement->place(*window.windowHandle(), screen.geometry().topLeft());
}

QPoint DesktopScreen::originOf(const StillWindow& window) const {
  return window.geometry().topLeft();
}
