#include "platform/StillLimit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kLeastStillPixels = qint64(3) * 7680 * 4320;
constexpr qint64 kStillBytesPerPixel = 4;

}  // namespace

qint64 desktopStillByteLimit() {
  QRect desktop;
  qreal ratio = 1;
  for (const QScreen* screen : QGuiApplication::screens()) {
    desktop |= screen->geometry();
    ratio = std::max(ratio, screen->devicePixelRatio());
  }
  const qint64 pixels =
      qint64(std::ceil(desktop.width() * ratio)) * qint64(std::ceil(desktop.height() * ratio));
  return std::max(pixels, kLeastStillPixels) * kStillBytesPerPixel;
}
