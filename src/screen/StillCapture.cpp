#include "screen/StillCapture.h"

#include <algorithm>

QImage StillCapture::capture(QRect area) {
  if (area.isEmpty()) return {};
  QImage part(area.size(), QImage::Format_RGB32);
  part.fill(Qt::black);
  const QRect inside = area & m_still.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    std::copy_n(
        reinterpret_cast<const QRgb*>(m_still.constScanLine(y)) + inside.left(), inside.width(),
        reinterpret_cast<QRgb*>(part.scanLine(y - area.top())) + inside.left() - area.left());
  return part;
}
