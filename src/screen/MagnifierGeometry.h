#pragma once
// Where the magnifier and the averaged sample read the screen, as pure functions.

#include <QPoint>
#include <QRect>
#include <QSize>

// The magnifier's clip: a square of the given side, centred on the pointer to the rounding and
// kept wholly on a screen of screenWidth × screenHeight pixels.
struct Clip {
  QPoint origin;
  int side;
};
Clip magnifierClip(QPoint pointer, int zoom, int screenWidth, int screenHeight);

// The averaged sample's square of size x size pixels centred on the pointer, as far as it lies on
// the screen: what the mean is taken over. For a pointer on the screen it lies inside the
// magnifier's clip at every zoom: the clip reaches at least 9 pixels (its smallest side, 20, less
// its half and the rounding) to each side of the pointer, or on to the screen's edge, and a
// sample reaches 4.
QRect sampleSquare(QPoint pointer, int size, QSize screen);
