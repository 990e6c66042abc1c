#pragma once
// Where the picture picker goes and how large it is, from the main window's place and the
// picture's size in HIMETRIC (hundredths of a millimetre), as pure arithmetic.
//
// The window is first placed beside the main window at 340 × 400 pixels. A picture less high than
// the image control's designed 5055 twips is shown with its HIMETRIC figures taken as twips (about
// 1.76 times its pixel size); a higher one keeps the window's 6000-twip height and takes the width
// that keeps its aspect ratio. The final outer size divides the twips by 14.7 and 13.8, factors
// that allowed for a window frame; the frame here belongs to the window manager, so the client area
// is given the image's own size, the whole displayed picture.

#include <QPoint>
#include <QSize>

// A pixel size in HIMETRIC at 96 pixels per inch, rounded.
QSize himetricOf(QSize pixels);

struct PictureLayout {
  QPoint position;         // the window's top-left corner, both placements
  QSize firstPixels;       // the first placement's outer size
  QSize imageTwips;        // the image control
  QSize outerTwips;        // the window, frame included
  QSize finalOuterPixels;  // the outer size after the final placement
  QSize clientPixels;      // the image shown, which the client area holds
};

// mainLeftTwips and mainTopTwips: the main window's place; himetric: the picture's size.
PictureLayout layOutPicture(double mainLeftTwips, double mainTopTwips, QSize himetric);
