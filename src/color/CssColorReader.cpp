#include "color/CssColorReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

#include "color/ColorSpaces.h"
#include "color/ColorText.h"

namespace {

// The text is read as bytes: CSS's notations are ASCII, and plain character loops keep reading
// fast enough to go through every colour in a test.
using Bytes = std::string_view;

// Longer than any colour written with its spaces; longer text is not read.
constexpr qsizetype kLongestText = 256;

// One component as written: a plain number, a percentage, an angle already in degrees, or none.
struct Component {
  enum Kind { Number, Percent, Angle, None } kind;
  double value;
};

char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(Bytes text, Bytes lowerCase) {
  if (text.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lowered(text[i]) != lowerCase[i]) return false;
  return true;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::optional<Component> componentOf(Bytes token) {
  if (equalIgnoringCase(token, "none")) return Component{Component::None, 0};
  // from_chars reads no leading '+', and "inf" or "nan" must not pass for numbers.
  const bool plus = !token.empty() && token[0] == '+';
  if (plus) token.remove_prefix(1);
  const char* begin = token.data();
  const char* end = begin + token.size();
  const char* start = begin + (!plus && begin != end && *begin == '-' ? 1 : 0);
  if (start == end || !(isDigit(*start) || *start == '.')) return std::nullopt;
  double value = 0;
  const auto [last, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;

  const Bytes unit(last, static_cast<std::size_t>(end - last));
  if (unit.empty()) return Component{Component::Number, value};
  if (unit == "%") return Component{Component::Percent, value};
  const struct {
    Bytes name;
    double degrees;
  } angles[] = {{"deg", 1}, {"grad", 0.9}, {"rad", 180 / std::numbers::pi}, {"turn", 360}};
  for (const auto& angle : angles)
    if (equalIgnoringCase(unit, angle.name))
      return Component{Component::Angle, value * angle.degrees};
  return std::nullopt;
}

// What one component means in a notation: what 100% is worth in it, and whether it is a hue,
// which also takes angle units.
struct Reading {
  double percentWorth;  // 0 when a percentage is not allowed
  bool angle;
};

std::optional<double> valueOf(const Component& c, const Reading& reading) {
  switch (c.kind) {
    case Component::None:
      return 0.0;
    case Component::Number:
      return c.value;
    case Component::Percent:
      if (reading.percentWorth == 0) return std::nullopt;
      return c.value / 100 * reading.percentWorth;
    case Component::Angle:
      if (!reading.angle) return std::nullopt;
      return c.value;
  }
  return std::nullopt;
}

struct Notation {
  Bytes name;
  Reading readings[3];
  ColorTriple (*toEncodedSrgb)(const ColorTriple&);
};

ColorTriple encodedSrgbOfRgb(const ColorTriple& rgb) {
  return {rgb[0] / 255, rgb[1] / 255, rgb[2] / 255};
}

ColorTriple encodedSrgbOfClampedHsl(const ColorTriple& hsl) {
  return encodedSrgbOfHsl({hsl[0], std::clamp(hsl[1], 0.0, 100.0), std::clamp(hsl[2], 0.0, 100.0)});
}

ColorTriple encodedSrgbOfClampedLab(const ColorTriple& lab) {
  return encodedSrgbOfLab({std::clamp(lab[0], 0.0, 100.0), lab[1], lab[2]});
}

ColorTriple encodedSrgbOfClampedOklab(const ColorTriple& oklab) {
  return encodedSrgbOfOklab({std::clamp(oklab[0], 0.0, 1.0), oklab[1], oklab[2]});
}

ColorTriple encodedSrgbOfClampedOklch(const ColorTriple& oklch) {
  return encodedSrgbOfOklch({std::clamp(oklch[0], 0.0, 1.0), std::max(oklch[1], 0.0), oklch[2]});
}

constexpr Reading kRgbChannel{255, false};
constexpr Reading kHue{0, true};
constexpr Reading kPercentOnly{100, false};
constexpr Reading kOkAxis{0.4, false};

constexpr Notation kNotations[] = {
    {"rgb", {kRgbChannel, kRgbChannel, kRgbChannel}, encodedSrgbOfRgb},
    {"rgba", {kRgbChannel, kRgbChannel, kRgbChannel}, encodedSrgbOfRgb},
    {"hsl", {kHue, kPercentOnly, kPercentOnly}, encodedSrgbOfClampedHsl},
    {"hsla", {kHue, kPercentOnly, kPercentOnly}, encodedSrgbOfClampedHsl},
    {"lab", {kPercentOnly, {125, false}, {125, false}}, encodedSrgbOfClampedLab},
    {"oklab", {{1, false}, kOkAxis, kOkAxis}, encodedSrgbOfClampedOklab},
    {"oklch", {{1, false}, kOkAxis, kHue}, encodedSrgbOfClampedOklch},
};

std::optional<ColorValue> hexColor(QStringView digits) {
  // hexDigitsValue saturates past six digits, so an alpha's are checked apart.
  if (digits.size() == 4 || digits.size() == 8) {
    const qsizetype colorDigits = digits.size() / 4 * 3;
    if (!hexDigitsValue(digits.sliced(colorDigits))) return std::nullopt;
    digits = digits.first(colorDigits);
  }
  const std::optional<std::int32_t> value = hexDigitsValue(digits);
  if (!value) return std::nullopt;
  if (digits.size() == 6) return colorValueOf(ColorCode(*value));
  if (digits.size() != 3) return std::nullopt;
  // Each digit doubled: #abc is #aabbcc.
  const auto digit = [&](int i) { return ((*value >> (4 * (2 - i))) & 0xF) * 17; };
  return colorValueOf(digit(0), digit(1), digit(2));
}

std::optional<ColorValue> notationColor(Bytes text) {
  const std::size_t open = text.find('(');
  if (open == Bytes::npos || text.back() != ')') return std::nullopt;
  const Notation* notation = nullptr;
  for (const Notation& n : kNotations)
    if (equalIgnoringCase(text.substr(0, open), n.name)) notation = &n;
  if (!notation) return std::nullopt;
  const Bytes inside = text.substr(open + 1, text.size() - open - 2);

  // Tokens split at spaces and commas; "/" stands alone before an alpha.
  Bytes tokens[4];
  int count = 0;
  bool commas = false;
  bool slash = false;
  std::size_t i = 0;
  while (i < inside.size()) {
    const char c = inside[i];
    if (isSpace(c) || c == ',') {
      commas = commas || c == ',';
      ++i;
      continue;
    }
    if (c == '/') {
      if (slash || count != 3) return std::nullopt;
      slash = true;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < inside.size() && !isSpace(inside[end]) && inside[end] != ',' && inside[end] != '/')
      ++end;
    if (count == 4) return std::nullopt;
    tokens[count++] = inside.substr(i, end - i);
    i = end;
  }
  // An alpha comes after "/", or as a fourth component of the comma form.
  const bool hasAlpha = count == 4;
  if (count < 3 || (hasAlpha && !slash && !commas) || (slash && !hasAlpha)) return std::nullopt;
  if (hasAlpha) {
    const auto alpha = componentOf(tokens[3]);
    if (!alpha || alpha->kind == Component::Angle) return std::nullopt;
  }

  ColorTriple values{};
  for (std::size_t k = 0; k < 3; ++k) {
    const auto component = componentOf(tokens[k]);
    if (!component) return std::nullopt;
    const auto value = valueOf(*component, notation->readings[k]);
    if (!value) return std::nullopt;
    values[k] = *value;
  }
  return srgbColorValue(notation->toEncodedSrgb(values));
}

}  // namespace

std::optional<ColorValue> readCssColor(QStringView text) {
  text = text.trimmed();
  if (text.startsWith(u'#')) return hexColor(text.sliced(1));
  if (text.isEmpty() || text.size() > kLongestText) return std::nullopt;
  char bytes[kLongestText];
  const char16_t* units = text.utf16();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (units[i] > 0x7F) return std::nullopt;
    bytes[i] = static_cast<char>(units[i]);
  }
  return notationColor(Bytes(bytes, static_cast<std::size_t>(text.size())));
}
