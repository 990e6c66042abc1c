#include "platform/kwin/KwinDesktop.h"

#include <algorithm>
#include <cmath>

KwinDesktop kwinDesktop(const std::vector<ScreenLayout>& screens, bool xwayland,
                        std::optional<double> kwinScale) {
  KwinDesktop desktop;
  double largest = 0;
  for (const ScreenLayout& screen : screens) {
    const double ratio = screen.pixelRatio > 0 ? screen.pixelRatio : 1.0;
    QRect logical = screen.geometry;
    // X's pixels, which are KWin's logical ones.
    if (xwayland)
      logical = QRect(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                      QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
    desktop.logical = desktop.logical.united(logical);
    largest = std::max(largest, ratio);
  }
  if (xwayland || largest <= 0)
    desktop.scale = kwinScale && isScreenScale(*kwinScale) ? *kwinScale : 1.0;
  else
    desktop.scale = isScreenScale(largest) ? largest : 1.0;
  return desktop;
}

QSize physicalSize(const KwinDesktop& desktop) {
  return QSize(int(std::ceil(desktop.logical.width() * desktop.scale - 1e-9)),
               int(std::ceil(desktop.logical.height() * desktop.scale - 1e-9)));
}

QPoint physicalPoint(const KwinDesktop& desktop, QPointF logical) {
  const QSize size = physicalSize(desktop);
  const QPointF relative = (logical - QPointF(desktop.logical.topLeft())) * desktop.scale;
  // A hair under a whole number is that number: 1.5 times an odd logical point, say. Held on the
  // desktop before it becomes an int, which a double beyond int's range cannot.
  const auto whole = [](double value, int last) {
    if (!(value > 0)) return 0;  // NaN too
    return value >= last ? last : std::min(last, int(std::floor(value + 1e-9)));
  };
  return QPoint(whole(relative.x(), std::max(0, size.width() - 1)),
                whole(relative.y(), std::max(0, size.height() - 1)));
}

KwinCapture captureFor(const KwinDesktop& desktop, QRect physical) {
  const double scale = desktop.scale;
  const int left = int(std::floor(physical.x() / scale + 1e-9));
  const int top = int(std::floor(physical.y() / scale + 1e-9));
  const int right = int(std::ceil((physical.x() + physical.width()) / scale - 1e-9));
  const int bottom = int(std::ceil((physical.y() + physical.height()) / scale - 1e-9));
  KwinCapture capture;
  capture.logicalArea = QRect(desktop.logical.topLeft() + QPoint(left, top),
                              QSize(std::max(1, right - left), std::max(1, bottom - top)));
  capture.offset = physical.topLeft() - QPoint(qRound(left * scale), qRound(top * scale));
  return capture;
}

bool isCaptureOf(const KwinDesktop& desktop, QRect logicalArea, QSize picture) {
  if (logicalArea.isEmpty() || picture.isEmpty()) return false;
  const double width = logicalArea.width();
  const double height = logicalArea.height();
  // No larger than the area at the desktop's scale, nor smaller than at the least scale.
  if (picture.width() > std::ceil(width * desktop.scale) + 1 ||
      picture.height() > std::ceil(height * desktop.scale) + 1 ||
      picture.width() < std::floor(width * kLeastScale) - 1 ||
      picture.height() < std::floor(height * kLeastScale) - 1)
    return false;
  // One scale both ways: width / area's width and height / area's height agree, but for the
  // pixel that each side may round to.
  return std::abs(picture.width() * height - picture.height() * width) <= width + height;
}
