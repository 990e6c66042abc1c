#include "platform/cast/CastFrames.h"

#include <algorithm>
#include <cmath>

namespace {

// A BGRx pixel, read byte by byte whatever the machine's byte order.
QRgb rgbOf(const unsigned char* bgrx) {
  return qRgb(bgrx[2], bgrx[1], bgrx[0]);
}

}  // namespace

CastLayout::CastLayout(std::vector<QRect> places)
    : m_places(std::move(places)), m_frameSizes(m_places.size()) {
  if (m_places.empty()) return;
  m_origin = m_places.front().topLeft();
  for (const QRect& place : m_places) {
    m_origin.setX(std::min(m_origin.x(), place.x()));
    m_origin.setY(std::min(m_origin.y(), place.y()));
  }
}

void CastLayout::setFrameSize(int stream, QSize size) {
  if (stream >= 0 && stream < count()) m_frameSizes[stream] = size;
}

QRect CastLayout::physicalRect(int stream) const {
  if (stream < 0 || stream >= count()) return {};
  const QRect& place = m_places[stream];
  const QSize frame = m_frameSizes[stream].isEmpty() ? place.size() : m_frameSizes[stream];
  const double scale = place.width() > 0 ? frame.width() / double(place.width()) : 1.0;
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
