#pragma once
// The two integer encodings of a colour. A ColorValue is what the window system paints and
// reports (red in the low byte, 00BBGGRR); a ColorCode is what the decimal and hexadecimal fields
// show (red in the high byte, 00RRGGBB). Both hold 0 to 16777215 for a colour; a negative number,
// such as the -1 of a failed pixel read, is none.
//
// The two are distinct types, so that one handed where the other is meant does not compile: they
// change into each other only through colorCodeOf and colorValueOf, and into an integer only
// through toInt.

#include <QColor>
#include <cstdint>

// Order is a tag naming the byte order: it alone keeps the two encodings apart.
template <typename Order>
class PackedColor {
 public:
  constexpr explicit PackedColor(std::int32_t bits) : m_bits(bits) {}
  static constexpr PackedColor none() { return PackedColor(-1); }

  [[nodiscard]] constexpr std::int32_t toInt() const { return m_bits; }
  [[nodiscard]] constexpr bool isValid() const { return m_bits >= 0; }

  friend constexpr bool operator==(PackedColor, PackedColor) = default;

 private:
  // Any 32-bit number, not only a colour: the fields fill from whatever number their text reads.
  std::int32_t m_bits;
};

using ColorValue = PackedColor<struct BlueGreenRed>;
using ColorCode = PackedColor<struct RedGreenBlue>;

constexpr ColorValue colorValueOf(int red, int green, int blue) {
  return ColorValue(red + green * 256 + blue * 65536);
}

constexpr ColorCode colorCodeOf(int red, int green, int blue) {
  return ColorCode(red * 65536 + green * 256 + blue);
}

namespace color_detail {

// The encodings differ only in the places of red and blue; a negative number stays negative.
constexpr std::int32_t swapLowHighByte(std::int32_t color) {
  return (color & 0xFF00FF00) | ((color & 0xFF) << 16) | ((color >> 16) & 0xFF);
}

}  // namespace color_detail

constexpr ColorCode colorCodeOf(ColorValue value) {
  return ColorCode(color_detail::swapLowHighByte(value.toInt()));
}

constexpr ColorValue colorValueOf(ColorCode code) {
  return ColorValue(color_detail::swapLowHighByte(code.toInt()));
}

constexpr int redOfValue(ColorValue value) {
  return value.toInt() & 0xFF;
}
constexpr int greenOfValue(ColorValue value) {
  return (value.toInt() >> 8) & 0xFF;
}
constexpr int blueOfValue(ColorValue value) {
  return (value.toInt() >> 16) & 0xFF;
}

// The window system's colours are QColors; an invalid ColorValue and an invalid QColor both mean
// none.
inline QColor toQColor(ColorValue value) {
  return value.isValid() ? QColor(redOfValue(value), greenOfValue(value), blueOfValue(value))
                         : QColor();
}
inline ColorValue colorValueOf(const QColor& color) {
  return color.isValid() ? colorValueOf(color.red(), color.green(), color.blue())
                         : ColorValue::none();
}
// A bare integer would reach the QColor overload as 0xAARRGGBB, a third byte order.
ColorValue colorValueOf(QRgb) = delete;
