#include "color/ColorSample.h"

#include <algorithm>

namespace {

constexpr int kSampleSizes[] = {1, 3, 5, 9};

// The whole mean of sum / count, rounded halves to even, exactly.
int roundedMean(long long sum, long long count) {
  const long long quotient = sum / count;
  const long long twiceRemainder = 2 * (sum % count);
  if (twiceRemainder > count || (twiceRemainder == count && quotient % 2 == 1))
    return static_cast<int>(quotient + 1);
  return static_cast<int>(quotient);
}

}  // namespace

int sampleSizeOf(const QString& settingValue) {
  for (int size : kSampleSizes)
    if (settingValue == QString::number(size)) return size;
  return 1;
}

ColorValue averagedSample(const QImage& image, QPoint centre, int size) {
  if (!image.rect().contains(centre)) return ColorValue::none();
  const int reach = std::max(size, 1) / 2;
  const QRect square = QRect(centre.x() - reach, centre.y() - reach, 2 * reach + 1, 2 * reach + 1)
                           .intersected(image.rect());
  long long red = 0, green = 0, blue = 0;
  for (int y = square.top(); y <= square.bottom(); ++y)
    for (int x = square.left(); x <= square.right(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      red += qRed(pixel);
      green += qGreen(pixel);
      blue += qBlue(pixel);
    }
  const long long count = static_cast<long long>(square.width()) * square.height();
  return colorValueOf(roundedMean(red, count), roundedMean(green, count), roundedMean(blue, count));
}
