#pragma once
// A synthetic screen: an image for the desktop, a pointer and held keys that the test sets, and
// a count of what was captured.

#include <QList>

#include "platform/Screen.h"

class FakeScreen : public Screen {
 public:
  explicit FakeScreen(QSize size = QSize(1280, 1024)) : image(size, QImage::Format_RGB32) {
    image.fill(Qt::black);
  }

  QPoint cursorPos() override { return pointer; }
  bool knowsPointer() override { return pointerKnown; }
  QColor pixel(QPoint at) override {
    if (unreadable || !image.rect().contains(at)) return {};
    return image.pixelColor(at);
  }
  bool isKeyDown(Qt::Key key) override { return held.contains(key); }
  QImage grab(QRect area) override {
    grabs << area;
    if (unreadable) return {};
    QImage part(area.size(), QImage::Format_RGB32);
    part.fill(Qt::black);
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x)
        if (image.rect().contains(area.topLeft() + QPoint(x, y)))
          part.setPixel(x, y, image.pixel(area.topLeft() + QPoint(x, y)));
    return part;
  }
  QSize size() override { return image.size(); }

  QImage image;
  QPoint pointer;
  bool pointerKnown = true;
  QList<Qt::Key> held;
  bool unreadable = false;
  QList<QRect> grabs;
};
