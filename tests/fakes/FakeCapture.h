#pragma once
// A scripted capture of the desktop's pixels: it reads a synthetic desktop, fails to open or from
// a given capture on when the test says so, and counts its captures and closings.

#include "FakeScreen.h"
#include "platform/ScreenCapture.h"

class FakeCapture : public ScreenCapture {
 public:
  bool open() override {
    if (openFails) return false;
    m_open = true;
    return true;
  }
  void close() override {
    if (m_open) ++closings;
    m_open = false;
  }
  QImage capture(QRect area) override {
    ++captures;
    if (!m_open || (failFrom >= 0 && captures > failFrom)) return {};
    return screen.grab(area);
  }
  QSize size() const override { return screen.image.size(); }
  QString failure() const override { return QStringLiteral("scripted"); }
  [[nodiscard]] bool isOpen() const { return m_open; }

  FakeScreen screen;  // its image is the desktop
  bool openFails = false;
  int failFrom = -1;  // captures answered before they fail; -1: all
  int captures = 0;
  int closings = 0;

 private:
  bool m_open = false;
};
