#pragma once
// The live desktop as the screen, where its pixels can be captured but its pointer not be read
// (wlroots' screencopy): the windows are transparent and of the screen's size, not full screen
// (a compositor shows nothing beneath a full-screen window), and every reading is a capture of the
// desktop beneath them. See WindowedScreen for the windows, the pointer, the keys and the picker
// inside them.

#include "screen/WindowedScreen.h"

class PerScreenPlacement;

class DesktopScreen : public WindowedScreen {
  Q_OBJECT
 public:
  // live is open, and outlives this screen, as does placement, which puts the windows over their
  // screens where there are several (none: all are one screen's).
  explicit DesktopScreen(ScreenCapture& live, PerScreenPlacement* placement = nullptr,
                         QObject* parent = nullptr);

 protected:
  void showWindow(StillWindow& window, QScreen& screen, int number, qsizetype count) override;
  // A window over the live desktop is placed by the desktop, which an X client learns.
  [[nodiscard]] QPoint originOf(const StillWindow& window) const override;

 private:
  PerScreenPlacement* m_placement;
};
