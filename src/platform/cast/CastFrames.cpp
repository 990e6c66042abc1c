#include "platform/cast/CastFrames.h"

#include <sys/stat.h>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A BGRx pixel, read byte by byte whatever the machine's byte order.
QRgb rgbOf(const unsigned char* bgrx) {
  return qRgb(bgrx[2], bgrx[1], bgrx[0]);
}

constexpr int kBytesPerPixel = 4;

}  // namespace

std::optional<FrameView> frameOfChunk(const FrameChunk& chunk, QSize frameSize) {
  if (!chunk.mapped || frameSize.isEmpty() || chunk.stride < 0) return std::nullopt;
  const auto rowBytes = std::uint64_t(frameSize.width()) * kBytesPerPixel;
  const std::uint64_t stride = chunk.stride > 0 ? std::uint64_t(chunk.stride) : rowBytes;
  // A chunk shorter than a row holds no row at all.
  if (stride < rowBytes || chunk.size < rowBytes || stride > std::uint64_t(INT_MAX))
    return std::nullopt;
  if (chunk.offset > chunk.readable || chunk.size > chunk.readable - chunk.offset)
    return std::nullopt;
  // Only the rows that the chunk holds whole, and their last byte inside the memory.
  const std::uint64_t rows =
      std::min<std::uint64_t>(frameSize.height(), (chunk.size - rowBytes) / stride + 1);
  if (chunk.offset + (rows - 1) * stride + rowBytes > chunk.readable) return std::nullopt;
  return FrameView{chunk.mapped + chunk.offset, int(stride), QSize(frameSize.width(), int(rows))};
}

std::uint64_t fileBytesFrom(int fd, std::uint64_t mapOffset, std::uint64_t mapped) {
  struct stat file {};
  if (fd < 0 || fstat(fd, &file) != 0 || file.st_size < 0) return 0;
  const auto size = std::uint64_t(file.st_size);
  return size > mapOffset ? std::min(mapped, size - mapOffset) : 0;
}

CastLayout::CastLayout(std::vector<QRect> places)
    : m_places(std::move(places)), m_frameSizes(m_places.size()) {
  for (QRect& place : m_places)
    if (!isMonitorPlace(place.topLeft(), place.size())) place = QRect();
  if (m_places.empty()) return;
  m_origin = QPoint(kFarthestPlace, kFarthestPlace);
  for (const QRect& place : m_places) {
    if (place.isEmpty()) continue;
    m_origin.setX(std::min(m_origin.x(), place.x()));
    m_origin.setY(std::min(m_origin.y(), place.y()));
  }
}

void CastLayout::setFrameSize(int stream, QSize size) {
  if (stream < 0 || stream >= count()) return;
  m_frameSizes[stream] =
      size.width() <= kLargestPlace && size.height() <= kLargestPlace ? size : QSize();
}

QRect CastLayout::physicalRect(int stream) const {
  if (stream < 0 || stream >= count()) return {};
  const QRect& place = m_places[stream];
  const QSize frame = m_frameSizes[stream].isEmpty() ? place.size() : m_frameSizes[stream];
  if (place.isEmpty()) return {};
  double scale = frame.width() / double(place.width());
  if (scale > kMostFrameScale || scale < 1 / kMostFrameScale) scale = 1.0;
  const QPoint offset = place.topLeft() - m_origin;
  return {QPoint(static_cast<int>(std::lround(offset.x() * scale)),
                 static_cast<int>(std::lround(offset.y() * scale))),
          frame};
}

QSize CastLayout::size() const {
  QRect all;
  for (int stream = 0; stream < count(); ++stream) all |= physicalRect(stream);
  return all.isEmpty() ? QSize() : QSize(all.right() + 1, all.bottom() + 1);
}

void copyFramePart(const FrameView& frame, QRect frameRect, QRect area, QImage& square) {
  if (!frame.bytes || frame.size.isEmpty()) return;
  // The frame may be smaller than its place while a new size is being agreed.
  const QRect covered(frameRect.topLeft(), frameRect.size().boundedTo(frame.size));
  const QRect inside = covered & area & QRect(area.topLeft(), square.size());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const unsigned char* source = frame.bytes + qsizetype(y - frameRect.top()) * frame.stride +
                                  qsizetype(inside.left() - frameRect.left()) * 4;
    auto* target =
        reinterpret_cast<QRgb*>(square.scanLine(y - area.top())) + (inside.left() - area.left());
    for (int x = 0; x < inside.width(); ++x, source += 4) target[x] = rgbOf(source);
  }
}
