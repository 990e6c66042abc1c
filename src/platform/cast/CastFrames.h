#pragma once
// Where the streamed frames lie on the desktop, and reading a square out of one. The portal
// places each stream (one a monitor) on the desktop by its position and size in the desktop's
// layout; a frame carries the monitor's physical pixels, which at a scale above 1 are more than
// the layout's. Each stream's physical place is its layout place times its own scale (frame width
// over layout width), from the top-left corner of all streams together, so that a desktop of
// monitors at one scale is the still's desktop pixel for pixel.
//
// Frames are BGRx, four bytes a pixel, rows stride bytes apart.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

struct FrameView {
  const unsigned char* bytes = nullptr;
  int stride = 0;  // bytes from one row to the next
  QSize size;
};

class CastLayout {
 public:
  // places: each stream's position and size in the desktop's layout.
  explicit CastLayout(std::vector<QRect> places = {});

  // The stream's frames are this size, once known (until then its layout size).
  void setFrameSize(int stream, QSize size);

  [[nodiscard]] int count() const { return static_cast<int>(m_places.size()); }
  // The stream's frame on the desktop, in physical pixels.
  [[nodiscard]] QRect physicalRect(int stream) const;
  // A point of the stream's frame as a point of the desktop.
  [[nodiscard]] QPoint desktopPoint(int stream, QPoint inFrame) const {
    return physicalRect(stream).topLeft() + inFrame;
  }
  // All streams together, from (0, 0).
  [[nodiscard]] QSize size() const;

 private:
  std::vector<QRect> m_places;
  std::vector<QSize> m_frameSizes;
  QPoint m_origin;  // the layout's top-left corner
};

// Copies the part of area (desktop pixels) that the frame, lying at frameRect on the desktop,
// covers into square (area's size, Format_RGB32); the rest of square is left as it is.
void copyFramePart(const FrameView& frame, QRect frameRect, QRect area, QImage& square);
