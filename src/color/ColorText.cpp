#include "ColorText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // nearbyint rounds in the default mode, to nearest with ties to even.
  return static_cast<std::int32_t>(std::clamp(std::nearbyint(value), kInt32Min, kInt32Max));
}

QString ComponentText(int component) {
  return QString::number(component);
}

QString DecimalText(double code) {
  if (std::isnan(code)) code = 0;
  code = std::clamp(code, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
  const double rounded = std::round(code);  // halves away from zero
  // printf writes the exact digits of any double; the largest has 309.
  char digits[320];
  std::snprintf(digits, sizeof digits, "%s%06.0f", rounded < 0 ? "-" : "", std::fabs(rounded));
  return QString::fromLatin1(digits);
}

QString HexText(double code) {
  const std::int32_t whole = RoundHalfEven(code);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(whole));
  return QString::fromLatin1(digits);
}
