#pragma once
// The two integer encodings of a colour. A ColorValue is what the window system paints and
// reports (red in the low byte, 00BBGGRR); a ColorCode is what the decimal and hexadecimal fields
// show (red in the high byte, 00RRGGBB). Both hold 0 to 16777215; a failed pixel read is -1.

#include <QColor>
#include <cstdint>

using ColorValue = std::int32_t;
using ColorCode = std::int32_t;

constexpr ColorValue colorValueOf(int red, int green, int blue) {
  return red + green * 256 + blue * 65536;
}

constexpr ColorCode colorCodeOf(int red, int green, int blue) {
  return red * 65536 + green * 256 + blue;
}

// Converts either encoding into the other: they differ only in the places of red and blue.
constexpr std::int32_t swapLowHighByte(std::int32_t color) {
  return (color & 0xFF00FF00) | ((color & 0xFF) << 16) | ((color >> 16) & 0xFF);
}

constexpr int redOfValue(ColorValue value) {
  return value & 0xFF;
}
constexpr int greenOfValue(ColorValue value) {
  return (value >> 8) & 0xFF;
}
constexpr int blueOfValue(ColorValue value) {
  return (value >> 16) & 0xFF;
}

// The window system's colours are QColors; a ColorValue of -1 and an invalid QColor both mean
// none.
inline QColor toQColor(ColorValue value) {
  return value < 0 ? QColor() : QColor(redOfValue(value), greenOfValue(value), blueOfValue(value));
}
inline ColorValue colorValueOf(const QColor& color) {
  return color.isValid() ? colorValueOf(color.red(), color.green(), color.blue()) : -1;
}
