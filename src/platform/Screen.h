#pragma once
// What the screen colour picker asks of the screen: the pointer position, the colour of a pixel,
// whether a key is held down whichever window has the focus, and a copy of a rectangle of the
// screen. Positions are physical screen pixels, from the top-left corner of the whole desktop.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "ColorCode.h"

class Screen {
 public:
  virtual ~Screen() = default;

  [[nodiscard]] virtual QPoint CursorPos() = 0;
  // The pixel's ColorValue, or -1 outside the screen or when it cannot be read.
  [[nodiscard]] virtual ColorValue GetPixel(QPoint at) = 0;
  // Virtual-key codes: 113 is F2, 27 is Esc. A poll of the key's state at this moment.
  [[nodiscard]] virtual bool IsKeyDown(int virtualKey) = 0;
  // The area's pixels; parts of it off the screen are black. Nothing when the screen cannot be
  // read.
  [[nodiscard]] virtual QImage GrabWindowArea(QRect area) = 0;
  [[nodiscard]] virtual QImage GrabDesktop() { return GrabWindowArea(QRect(QPoint(0, 0), Size())); }
  [[nodiscard]] virtual QSize Size() = 0;
};
