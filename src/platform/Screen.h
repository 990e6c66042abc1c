#pragma once
// What the screen colour picker asks of the screen: the pointer position, the colour of a pixel,
// whether a key is held down whichever window has the focus, and a copy of a rectangle of the
// screen. Positions are physical screen pixels, from the top-left corner of the whole desktop.
// A pick source (PickSource) hands the picker its screen.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class Screen {
 public:
  virtual ~Screen() = default;

  [[nodiscard]] virtual QPoint cursorPos() = 0;
  // Whether cursorPos() is where the pointer is. A screen that learns the pointer from events
  // knows nothing before the first, and a guessed place must not be read.
  [[nodiscard]] virtual bool knowsPointer() { return true; }
  // The pixel's colour; invalid outside the screen or when it cannot be read. By default the
  // grab of its one pixel.
  [[nodiscard]] virtual QColor pixel(QPoint at) {
    if (!QRect(QPoint(0, 0), size()).contains(at)) return {};
    const QImage one = grab(QRect(at, QSize(1, 1)));
    return one.isNull() ? QColor() : one.pixelColor(0, 0);
  }
  // Whether the key is down at this poll: held now, or tapped since the key's last poll (a press
  // that began and ended between two polls counts once). A key the screen cannot tell is never
  // down.
  [[nodiscard]] virtual bool isKeyDown(Qt::Key key) = 0;
  // The area's pixels; parts of it off the screen are black. Nothing when the screen cannot be
  // read.
  [[nodiscard]] virtual QImage grab(QRect area) = 0;
  [[nodiscard]] virtual QImage grabDesktop() { return grab(QRect(QPoint(0, 0), size())); }
  [[nodiscard]] virtual QSize size() = 0;
};
