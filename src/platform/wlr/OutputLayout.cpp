#include "platform/wlr/OutputLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// The output's own scale: physical over logical pixels.
double scaleOf(const OutputPlace& output) {
  return output.logical.width() > 0 ? output.physical.width() / double(output.logical.width())
                                    : 1.0;
}

int floorDiv(int pixel, double scale) {
  return static_cast<int>(std::floor(pixel / scale));
}

int ceilDiv(int pixel, double scale) {
  return static_cast<int>(std::ceil(pixel / scale));
}

}  // namespace

double desktopScale(const std::vector<OutputPlace>& outputs) {
  double scale = 1.0;
  for (std::size_t i = 0; i < outputs.size(); ++i)
    scale = i == 0 ? scaleOf(outputs[i]) : std::max(scale, scaleOf(outputs[i]));
  return scale;
}

QRect desktopRect(const OutputPlace& output, double scale) {
  const QPoint origin(static_cast<int>(std::lround(output.logical.x() * scale)),
                      static_cast<int>(std::lround(output.logical.y() * scale)));
  return QRect(origin, output.physical);
}

QSize desktopSize(const std::vector<OutputPlace>& outputs) {
  const double scale = desktopScale(outputs);
  QSize size(0, 0);
  for (const OutputPlace& output : outputs) {
    const QRect rect = desktopRect(output, scale);
    size = size.expandedTo(QSize(rect.right() + 1, rect.bottom() + 1));
  }
  return size;
}

std::vector<CapturePart> captureParts(QRect area, const std::vector<OutputPlace>& outputs) {
  std::vector<CapturePart> parts;
  const double scale = desktopScale(outputs);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const OutputPlace& output = outputs[i];
    const QRect onDesktop = desktopRect(output, scale);
    const QRect wanted = area & onDesktop;
    if (wanted.isEmpty() || output.logical.isEmpty()) continue;
    const double own = scaleOf(output);
    const QRect pixels = wanted.translated(-onDesktop.topLeft());
    // From the logical pixel that holds the first wanted one to one past the last, with a pixel
    // more for the truncated region sizes of fractional scales.
    const int left = std::max(0, floorDiv(pixels.left(), own));
    const int top = std::max(0, floorDiv(pixels.top(), own));
    const int right = std::min(output.logical.width(), ceilDiv(pixels.right() + 1, own) + 1);
    const int bottom = std::min(output.logical.height(), ceilDiv(pixels.bottom() + 1, own) + 1);
    CapturePart part;
    part.output = int(i);
    part.region = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    part.bufferOrigin = QPoint(static_cast<int>(left * own), static_cast<int>(top * own));
    part.pixels = pixels;
    part.target = wanted.topLeft() - area.topLeft();
    parts.push_back(part);
  }
  return parts;
}
