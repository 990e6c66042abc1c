#pragma once
// A still of the whole desktop as the pixels of a StillScreen: every capture is cut from the
// picture, which never fails.

#include <QImage>

#include "platform/ScreenCapture.h"

class StillCapture : public ScreenCapture {
 public:
  explicit StillCapture(const QImage& still)
      : m_still(still.convertToFormat(QImage::Format_RGB32)) {}

  [[nodiscard]] bool open() override { return true; }
  void close() override {}
  [[nodiscard]] QImage capture(QRect area) override;
  [[nodiscard]] QSize size() const override { return m_still.size(); }
  [[nodiscard]] QString failure() const override { return {}; }

  [[nodiscard]] const QImage& picture() const { return m_still; }

 private:
  QImage m_still;
};
