#pragma once
// The screen as a still, for desktops where the screen cannot be read live (Wayland, and rootless
// Xwayland): one picture of the whole desktop, taken by the desktop, shown full screen on every
// screen so that the user points at it as at the live desktop. Its readings are cut from the
// picture (StillCapture); see WindowedScreen for the windows, the pointer, the keys and the picker
// inside them.

#include <memory>

#include "screen/StillCapture.h"
#include "screen/WindowedScreen.h"

class StillScreen : public WindowedScreen {
  Q_OBJECT
 public:
  explicit StillScreen(const QImage& still, QObject* parent = nullptr);

 protected:
  void showWindow(StillWindow& window, QScreen& screen, int number, qsizetype count) override;
  // A full-screen still lies on its screen.
  [[nodiscard]] QPoint originOf(const StillWindow& window) const override;

 private:
  // The base reads pixels, which is made before it and moved in here.
  StillScreen(std::unique_ptr<StillCapture> pixels, QObject* parent);
  std::unique_ptr<StillCapture> m_pixels;
};
