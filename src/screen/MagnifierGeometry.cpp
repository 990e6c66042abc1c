#include "screen/MagnifierGeometry.h"

#include <algorithm>

#include "color/ColorText.h"

namespace {

// One axis of the clip, in single precision as the picker has always computed it.
int clipStart(int pointer, float half, float side, float screen) {
  const float p = static_cast<float>(pointer);
  if (p <= half) return 0;
  if (p <= screen - half) return roundHalfEven(p - half);
  return roundHalfEven(screen - side);
}

}  // namespace

Clip magnifierClip(QPoint pointer, int zoom, int screenWidth, int screenHeight) {
  const float z = static_cast<float>(zoom);
  const float half = 50 / z;
  const float side = 100 / z;
  return {QPoint(clipStart(pointer.x(), half, side, static_cast<float>(screenWidth)),
                 clipStart(pointer.y(), half, side, static_cast<float>(screenHeight))),
          roundHalfEven(side)};
}

QRect sampleSquare(QPoint pointer, int size, QSize screen) {
  const int reach = std::max(size, 1) / 2;
  return QRect(pointer - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1))
      .intersected(QRect(QPoint(0, 0), screen));
}
