#include "color/Contrast.h"

#include <algorithm>
#include <cmath>

#include "color/ColorForms.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kNormalAA = 4.5;
constexpr double kNormalAAA = 7;
constexpr double kLargeAA = 3;
constexpr double kLargeAAA = 4.5;
// The flare both luminances carry in the ratio.
constexpr double kFlare = 0.05;

double linearComponent(int component) {
  const double c = component / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(ColorValue color) {
  return 0.2126 * linearComponent(redOfValue(color)) +
         0.7152 * linearComponent(greenOfValue(color)) +
         0.0722 * linearComponent(blueOfValue(color));
}

double contrastRatio(ColorValue first, ColorValue second) {
  const double a = relativeLuminance(first);
  const double b = relativeLuminance(second);
  return (std::max(a, b) + kFlare) / (std::min(a, b) + kFlare);
}

ContrastMarks contrastMarks(double ratio) {
  return {ratio >= kNormalAA, ratio >= kNormalAAA, ratio >= kLargeAA, ratio >= kLargeAAA};
}

QString contrastRatioText(double ratio) {
  // Hundredths counted down; the ratio of white to black is 21 in double precision already.
  const double hundredths = std::floor(ratio * 100);
  return decimalsText(hundredths / 100, 2) + u":1"_s;
}
