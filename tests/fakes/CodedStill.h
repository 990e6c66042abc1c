#pragma once
// A still whose every pixel tells where it is, so that a still come back from the wrong place, or
// only in part, shows at once. The fake portal draws it as the tests do.

#include <QImage>
#include <QPoint>
#include <QSize>

inline QRgb codedPixel(QPoint p) {
  return qRgb(p.x() % 256, p.y() % 256, (p.x() / 256) * 16 + p.y() / 256);
}

inline QImage codedStill(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = codedPixel(QPoint(x, y));
  }
  return image;
}
