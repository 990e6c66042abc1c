#pragma once
// One screen's part of a still of the desktop, shown full screen and without a frame at the
// still's own resolution: at the screen's device pixel ratio, one pixel of the still is one pixel
// of the screen. Without a still, a transparent window of the screen's size over the live desktop,
// fixed in size so that a tiling desktop floats it rather than sharing the screen with it.

#include <QImage>
#include <QWidget>

class QScreen;

class StillWindow : public QWidget {
  Q_OBJECT
 public:
  // part: the rectangle of the still that the screen shows; a null still: none.
  StillWindow(const QImage& still, QRect part, QScreen* screen);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage& m_still;
  QRect m_part;
};
