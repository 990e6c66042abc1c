#pragma once
// Window layouts are designed in twips, 1/1440 inch, at 15 twips to a pixel.

#include <QWidget>
#include <cmath>

inline int px(int twips) {
  return static_cast<int>(std::lround(twips / 15.0));
}

// Places a control by its designed left, top, width and height in twips.
inline void place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(px(left), px(top), px(width), px(height));
}
