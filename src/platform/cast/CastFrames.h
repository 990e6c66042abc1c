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
#include <cstdint>
#include <optional>
#include <vector>

struct FrameView {
  const unsigned char* bytes = nullptr;
  int stride = 0;  // bytes from one row to the next
  QSize size;
};

// No desktop's layout reaches farther from its origin than kFarthestPlace, and no monitor's place
// is larger than kLargestPlace: the portal's streams and the cursor's positions beyond these are
// no desktop's, and are refused before anything is counted with them.
constexpr int kFarthestPlace = 1 << 20;
constexpr int kLargestPlace = 1 << 16;
// A monitor's place in the layout, as the portal gives it: position and size.
[[nodiscard]] constexpr bool isMonitorPlace(QPoint position, QSize size) {
  return position.x() >= -kFarthestPlace && position.x() <= kFarthestPlace &&
         position.y() >= -kFarthestPlace && position.y() <= kFarthestPlace && size.width() >= 1 &&
         size.width() <= kLargestPlace && size.height() >= 1 && size.height() <= kLargestPlace;
}
// A frame's pixels per layout pixel, at most (and at least its inverse): more is no monitor's.
constexpr double kMostFrameScale = 8.0;

// A buffer's pixels as the producer describes them: the chunk's offset, size and bytes from one
// row to the next (0: rows packed) in the mapped memory, of which readable bytes are really there.
struct FrameChunk {
  const unsigned char* mapped = nullptr;
  std::uint64_t readable = 0;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::int32_t stride = 0;
};

// The rows of a frame of frameSize that the chunk holds whole, every byte of them inside the
// readable memory; nothing where the chunk holds not one whole row or lies outside the memory.
[[nodiscard]] std::optional<FrameView> frameOfChunk(const FrameChunk& chunk, QSize frameSize);

// How many of the mapped bytes, from mapOffset on, the file (a memfd) really holds: a read of a
// mapping past its file's end faults (SIGBUS). 0 where the file cannot be asked.
[[nodiscard]] std::uint64_t fileBytesFrom(int fd, std::uint64_t mapOffset, std::uint64_t mapped);

class CastLayout {
 public:
  // places: each stream's position and size in the desktop's layout, each a monitor's place
  // (isMonitorPlace); the others are left out of the layout.
  explicit CastLayout(std::vector<QRect> places = {});

  // The stream's frames are this size, once known (until then its layout size). A frame whose
  // scale is beyond kMostFrameScale lies at its layout place, unscaled.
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
