#pragma once
// A background whose every pixel tells its own place, so that a pick from the wrong place shows at
// once: the pixel (x, y) of the physical output is rgb(x % 256, y % 256, (x / 256) * 16 + y / 256).

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

inline QColor coordinateColour(QPoint physical) {
  return QColor(physical.x() % 256, physical.y() % 256,
                (physical.x() / 256) * 16 + physical.y() / 256);
}

inline QImage coordinatePicture(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < size.width(); ++x) line[x] = coordinateColour({x, y}).rgb();
  }
  return picture;
}
