#include "color/ColorForms.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "color/ColorSpaces.h"
#include "color/ColorText.h"

using namespace Qt::StringLiterals;

namespace {

// The decimals each number needs to read back exactly (see the header); the exhaustive round
// trip test fails if any is one too few.
constexpr int kHslDecimals = 1;
constexpr int kOklchLightnessDecimals = 2;
constexpr int kOklchChromaDecimals = 5;
constexpr int kOklchHueDecimals = 2;
constexpr int kLabDecimals = 2;
constexpr int kHsvDecimals = 1;
constexpr int kCmykDecimals = 1;
constexpr int kMostDecimals = 20;

// Writes the digits of value with at most the given decimals at out, trailing zeros dropped
// and "-0" made "0", and returns their end. to_chars rounds the exact binary value, halves to
// even, in the C locale's notation. out must have room for 400 characters.
char* writeDecimals(char* out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  // The largest double has 309 digits before the point; with a sign, the point and 20 decimals
  // it still fits.
  decimals = std::clamp(decimals, 0, kMostDecimals);
  constexpr std::ptrdiff_t kRoom = 400;
  char* end = std::to_chars(out, out + kRoom, value, std::chars_format::fixed, decimals).ptr;
  if (decimals > 0) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  if (end - out == 2 && out[0] == '-' && out[1] == '0') {
    out[0] = '0';
    end = out + 1;
  }
  return end;
}

// A form's text as it is built: ASCII on the stack, made a QString once. Its numbers are a
// colour's, a few digits each.
class FormText {
 public:
  explicit FormText(std::string_view start) { add(start); }

  FormText& add(std::string_view text) {
    m_end = std::copy(text.begin(), text.end(), m_end);
    return *this;
  }
  FormText& number(double value, int decimals) {
    m_end = writeDecimals(m_end, value, decimals);
    return *this;
  }
  FormText& percent(double value, int decimals) { return number(value, decimals).add("%"); }
  // A hue as shown: 359.996 rounds to 360, which is 0 again.
  FormText& hue(double value, int decimals) {
    char* start = m_end;
    number(value, decimals);
    if (std::string_view(start, m_end - start) == "360") {
      m_end = start;
      add("0");
    }
    return *this;
  }
  // Whether the last number written was written as 0.
  [[nodiscard]] bool endsWithZero() const {
    return m_end - m_chars >= 2 && m_end[-1] == '0' && m_end[-2] == ' ';
  }
  [[nodiscard]] QString text() const { return QString::fromLatin1(m_chars, m_end - m_chars); }

 private:
  char m_chars[1024];
  char* m_end = m_chars;
};

QString rgbText(ColorValue color, std::string_view separator) {
  return FormText("rgb(")
      .number(redOfValue(color), 0)
      .add(separator)
      .number(greenOfValue(color), 0)
      .add(separator)
      .number(blueOfValue(color), 0)
      .add(")")
      .text();
}

// hsl() and hsv(): a hue and two percentages.
QString hexconeText(std::string_view start, const ColorTriple& components, int decimals) {
  return FormText(start)
      .hue(components[0], decimals)
      .add(" ")
      .percent(components[1], decimals)
      .add(" ")
      .percent(components[2], decimals)
      .add(")")
      .text();
}

// Two hex digits of a component.
QString hexByteText(int component, bool upper) {
  const QString text = QString::number(component, 16).rightJustified(2, u'0');
  return upper ? text.toUpper() : text;
}

QString codeHexText(ColorValue color) {
  return hexCodeText(colorCodeOf(color).toInt());
}

// The text a placeholder's name stands for, or a null string for an unknown name.
QString placeholderText(QStringView name, ColorValue color) {
  const int parts[3] = {redOfValue(color), greenOfValue(color), blueOfValue(color)};
  static constexpr char16_t kLetters[] = u"rgb";
  static constexpr char16_t kUpperLetters[] = u"RGB";
  for (int i = 0; i < 3; ++i) {
    if (name.size() == 1 && name[0] == kLetters[i]) return QString::number(parts[i]);
    if (name.size() == 2 && name[1] == u'x' && name[0] == kLetters[i])
      return hexByteText(parts[i], false);
    if (name.size() == 2 && name[1] == u'X' && name[0] == kUpperLetters[i])
      return hexByteText(parts[i], true);
  }
  if (name == u"HEX") return codeHexText(color);
  if (name == u"hex") return codeHexText(color).toLower();
  return {};
}

}  // namespace

QString decimalsText(double value, int decimals) {
  char digits[400];
  return QString::fromLatin1(digits, writeDecimals(digits, value, decimals) - digits);
}

QString rgbCommaText(ColorValue color) {
  return rgbText(color, ", ");
}

QString rgbSpaceText(ColorValue color) {
  return rgbText(color, " ");
}

QString hslText(ColorValue color) {
  return hexconeText("hsl(", hslOf(color), kHslDecimals);
}

QString oklchText(ColorValue color) {
  const ColorTriple oklch = oklchOf(color);
  FormText text("oklch(");
  text.percent(oklch[0] * 100, kOklchLightnessDecimals)
      .add(" ")
      .number(oklch[1], kOklchChromaDecimals);
  // A chroma shown as 0 leaves the hue meaningless.
  if (text.endsWithZero())
    text.add(" 0");
  else
    text.add(" ").hue(oklch[2], kOklchHueDecimals);
  return text.add(")").text();
}

QString labText(ColorValue color) {
  const ColorTriple lab = labOf(color);
  return FormText("lab(")
      .percent(lab[0], kLabDecimals)
      .add(" ")
      .number(lab[1], kLabDecimals)
      .add(" ")
      .number(lab[2], kLabDecimals)
      .add(")")
      .text();
}

QString hsvText(ColorValue color) {
  return hexconeText("hsv(", hsvOf(color), kHsvDecimals);
}

QString cmykText(ColorValue color) {
  const std::array<double, 4> cmyk = cmykOf(color);
  FormText text("cmyk(");
  for (std::size_t i = 0; i < cmyk.size(); ++i)
    text.add(i ? " " : "").percent(cmyk[i], kCmykDecimals);
  return text.add(")").text();
}

QString prefixedHexText(ColorValue color) {
  return u"0x"_s + codeHexText(color);
}

QString webHexText(ColorValue color) {
  return u"#"_s + codeHexText(color);
}

QString plainHexText(ColorValue color) {
  return codeHexText(color);
}

QString templateText(QStringView pattern, ColorValue color) {
  // The longest name, "hex", with its braces.
  constexpr qsizetype kLongestPlaceholder = 5;
  QString text;
  text.reserve(pattern.size());
  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern[i];
    const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
    if ((c == u'{' || c == u'}') && doubled) {
      text += c;
      i += 2;
      continue;
    }
    if (c == u'{') {
      const qsizetype close = pattern.sliced(i).left(kLongestPlaceholder).indexOf(u'}');
      if (close > 0) {
        const QString value = placeholderText(pattern.sliced(i + 1, close - 1), color);
        if (!value.isNull()) {
          text += value;
          i += close + 1;
          continue;
        }
      }
    }
    text += c;
    ++i;
  }
  return text;
}

QString decimalNumberText(ColorValue color) {
  return QString::number(colorCodeOf(color).toInt());
}

namespace {

constexpr ColorForm kColorForms[] = {
    {u"hex", nullptr, nullptr, QT_TRANSLATE_NOOP("ColorWindow", "网页数据"), webHexText},
    {u"plain", nullptr, nullptr, QT_TRANSLATE_NOOP("ColorWindow", "普通数据"), plainHexText},
    {u"rgb", "copyRgbComma", "CSS rgb(R, G, B)", "CSS rgb()", rgbCommaText},
    {nullptr, "copyRgbSpace", "CSS rgb(R G B)",
     QT_TRANSLATE_NOOP("ColorWindow", "CSS rgb()（空格）"), rgbSpaceText},
    {u"hsl", "copyHsl", "CSS hsl(H S% L%)", "CSS hsl()", hslText},
    {u"oklch", "copyOklch", "CSS oklch(L% C H)", "CSS oklch()", oklchText},
    {u"lab", nullptr, nullptr, "CSS lab()", labText},
    {nullptr, nullptr, nullptr, "HSV", hsvText},
    {nullptr, nullptr, nullptr, "CMYK", cmykText},
    {u"code", "copyPrefixedHex", QT_TRANSLATE_NOOP("MainWindow", "代码 0xRRGGBB"),
     QT_TRANSLATE_NOOP("ColorWindow", "代码"), prefixedHexText},
    {u"dec", nullptr, nullptr, nullptr, decimalNumberText},
};

}  // namespace

std::span<const ColorForm> colorForms() {
  return kColorForms;
}
