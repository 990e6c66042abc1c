#pragma once
// A screen that the program reads itself (X11) as a pick source: open() reads one pixel, and
// opens at once where the screen answers; a screen that answers no read (a rootless X server
// that slipped past the loader's test) gives way at once, untold, and is asked again next time.

#include "platform/PickSource.h"

class ScreenSource : public PickSource {
  Q_OBJECT
 public:
  // screen outlives the source.
  explicit ScreenSource(Screen& screen, QObject* parent = nullptr);

  [[nodiscard]] Kind kind() const override { return Kind::Screen; }
  void open(QWindow* parent) override;
  [[nodiscard]] bool isOpening() const override { return false; }
  [[nodiscard]] Screen* screen() override { return &m_screen; }

 private:
  Screen& m_screen;
};
