#include "platform/wlr/ShmImage.h"

#include <QtEndian>

namespace {

constexpr int kBytesPerPixel = 4;

}  // namespace

bool isReadableShmFormat(std::uint32_t format) {
  return format == shm::kArgb8888 || format == shm::kXrgb8888 || format == shm::kAbgr8888 ||
         format == shm::kXbgr8888;
}

QImage imageOfShmBuffer(const uchar* data, qsizetype bytes, QSize size, int stride,
                        std::uint32_t format, bool yInverted) {
  if (!data || size.isEmpty() || !isReadableShmFormat(format) ||
      stride < size.width() * kBytesPerPixel || qsizetype(stride) * size.height() > bytes)
    return {};
  // The formats name a little-endian 32-bit word: XRGB8888 is blue, green, red, X in memory.
  const bool redFirst = format == shm::kAbgr8888 || format == shm::kXbgr8888;
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    const uchar* from = data + qsizetype(stride) * (yInverted ? size.height() - 1 - y : y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const quint32 word = qFromLittleEndian<quint32>(from + x * kBytesPerPixel);
      const int low = int(word & 0xff);
      const int green = int((word >> 8) & 0xff);
      const int high = int((word >> 16) & 0xff);
      to[x] = redFirst ? qRgb(low, green, high) : qRgb(high, green, low);
    }
  }
  return image;
}
