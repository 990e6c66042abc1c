#include "color/ColorText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t roundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // nearbyint rounds in the default mode, to nearest with ties to even.
  return static_cast<std::int32_t>(std::clamp(std::nearbyint(value), kInt32Min, kInt32Max));
}

QString componentText(int component) {
  return QString::number(component);
}

QString decimalCodeText(double code) {
  if (std::isnan(code)) code = 0;
  code = std::clamp(code, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
  const double rounded = std::round(code);  // halves away from zero
  // printf writes the exact digits of any double; the largest has 309.
  char digits[320];
  std::snprintf(digits, sizeof digits, "%s%06.0f", rounded < 0 ? "-" : "", std::fabs(rounded));
  return QString::fromLatin1(digits);
}

QString hexCodeText(double code) {
  const std::int32_t whole = roundHalfEven(code);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(whole));
  return QString::fromLatin1(digits);
}

std::optional<std::int32_t> hexDigitsValue(QStringView text) {
  constexpr std::int32_t kBeyondWhite = 0x1000000;
  std::int32_t total = 0;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    int digit;
    if (u >= u'0' && u <= u'9')
      digit = u - u'0';
    else if (u >= u'a' && u <= u'f')
      digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
      digit = u - u'A' + 10;
    else
      return std::nullopt;
    total = std::min(total * 16 + digit, kBeyondWhite);
  }
  return total;
}
