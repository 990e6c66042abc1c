#include "picture/PictureLayout.h"

#include <cmath>

#include "color/ColorText.h"

namespace {

constexpr int kDesignImageHeight = 5055;              // twips
constexpr int kFirstWidth = 340, kFirstHeight = 400;  // pixels

}  // namespace

QSize himetricOf(QSize pixels) {
  return QSize(static_cast<int>(std::lround(pixels.width() * 2540.0 / 96)),
               static_cast<int>(std::lround(pixels.height() * 2540.0 / 96)));
}

PictureLayout layOutPicture(double mainLeftTwips, double mainTopTwips, QSize himetric) {
  PictureLayout layout;
  layout.firstPixels = QSize(kFirstWidth, kFirstHeight);
  layout.position =
      QPoint(roundHalfEven(mainLeftTwips / 15 + 467), roundHalfEven(mainTopTwips / 15));
  const int w = himetric.width(), h = himetric.height();
  double outerWidth, outerHeight;
  if (kDesignImageHeight > h) {
    // A short picture: its HIMETRIC figures become twips, and no division by its height.
    layout.imageTwips = QSize(w, h);
    outerWidth = w, outerHeight = h;
  } else {
    outerHeight = kFirstHeight * 15.0;
    outerWidth = outerHeight * w / h;
    layout.imageTwips = QSize(roundHalfEven(outerWidth), roundHalfEven(outerHeight));
  }
  layout.outerTwips = QSize(roundHalfEven(outerWidth), roundHalfEven(outerHeight));
  layout.finalOuterPixels =
      QSize(roundHalfEven(outerWidth / 14.7), roundHalfEven(outerHeight / 13.8));
  layout.clientPixels = QSize(roundHalfEven(layout.imageTwips.width() / 15.0),
                              roundHalfEven(layout.imageTwips.height() / 15.0));
  return layout;
}
