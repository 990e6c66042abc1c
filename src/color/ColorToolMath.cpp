#include "color/ColorToolMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "color/ColorText.h"

using namespace Qt::StringLiterals;

QStringList webSafeColorTexts() {
  static constexpr int kSteps[] = {0, 51, 102, 153, 204, 255};
  const auto three = [](int v) { return QString::number(v).rightJustified(3, u'0'); };
  QStringList colors;
  colors.reserve(216);
  for (int r : kSteps)
    for (int g : kSteps)
      for (int b : kSteps) colors << three(r) + u", "_s + three(g) + u", "_s + three(b);
  return colors;
}

std::int16_t invertedComponent(double component) {
  const std::int32_t whole = roundHalfEven(255 - component);
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(whole, INT16_MIN, INT16_MAX));
}

QString greyText(double grey) {
  if (!std::isfinite(grey)) grey = 0;
  // Fifteen significant digits, then written out without an exponent.
  char scientific[40];
  std::snprintf(scientific, sizeof scientific, "%.14e", grey);
  const char* e = std::strchr(scientific, 'e');
  const int exponent = std::atoi(e + 1);
  const bool negative = scientific[0] == '-';
  std::string digits;
  for (const char* p = scientific + (negative ? 1 : 0); p < e; ++p)
    if (*p != '.') digits += *p;

  std::string text;
  if (exponent >= 0) {
    const auto point = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() < point) digits.append(point - digits.size(), '0');
    text = digits.substr(0, point);
    if (digits.size() > point) text += '.' + digits.substr(point);
  } else {
    text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (negative && text != "0") text.insert(0, "-");
  return QString::fromLatin1(text);
}

void Randomizer::randomize(std::uint64_t clock) {
  m_state ^= clock * 0x9E3779B97F4A7C15ULL;
  next();
}

float Randomizer::nextFloat() {
  // 24 random bits fill a float's mantissa exactly, so the result stays below 1.
  return static_cast<float>(next() >> 40) / 16777216.0f;
}

std::uint64_t Randomizer::next() {
  // splitmix64: every state gives a well-mixed output, and consecutive states differ.
  std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
