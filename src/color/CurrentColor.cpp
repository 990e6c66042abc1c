#include "color/CurrentColor.h"

#include <algorithm>

#include "color/ColorText.h"
#include "color/FieldNumber.h"

using namespace Qt::StringLiterals;

CurrentColor::CurrentColor(QObject* parent) : QObject(parent) {}

CurrentColor::CurrentColor(ColorValue start, QObject* parent)
    : QObject(parent), m_components{redOfValue(start), greenOfValue(start), blueOfValue(start)} {}

void CurrentColor::setComponentText(int index, const QString& text) {
  const bool changed = m_texts[index] != text;
  m_texts[index] = text;
  Q_EMIT componentTextWritten(index, false);
  if (changed) componentTextChange(index);
}

void CurrentColor::editComponentText(int index, const QString& text) {
  if (m_texts[index] == text) return;
  m_texts[index] = text;
  Q_EMIT componentTextWritten(index, true);
  componentTextChange(index);
}

void CurrentColor::componentTextChange(int index) {
  const double v = leadingNumber(m_texts[index]);
  if (v >= 256) {
    setComponentText(index, u"255"_s);
  } else if (v >= 0) {
    // From 255.5 up, the rounded value is 256, which counts as the end, 255.
    setComponent(index, roundHalfEven(v));
  }
  Q_EMIT componentTextChanged(index);
}

void CurrentColor::setComponent(int index, int value) {
  value = std::clamp(value, 0, 255);
  if (m_components[index] == value) return;
  m_components[index] = value;
  Q_EMIT componentWritten(index);
  componentChange(index);
}

void CurrentColor::componentChange(int index) {
  setComponentText(index, ::componentText(m_components[index]));
  paintSwatch(QColor(m_components[0], m_components[1], m_components[2]));
  // The code comes from the component texts, not from the components.
  const double red = leadingNumber(m_texts[0]);
  const double green = leadingNumber(m_texts[1]);
  const double blue = leadingNumber(m_texts[2]);
  setDecimalText(decimalCodeText(red * 65536 + green * 256 + blue));
}

ColorValue CurrentColor::value() const {
  return colorValueOf(m_components[0], m_components[1], m_components[2]);
}

void CurrentColor::setDecimalText(const QString& text) {
  const bool changed = m_decimalText != text;
  m_decimalText = text;
  Q_EMIT decimalTextWritten(false);
  if (changed) decimalTextChange();
}

void CurrentColor::editDecimalText(const QString& text) {
  if (m_decimalText == text) return;
  m_decimalText = text;
  Q_EMIT decimalTextWritten(true);
  decimalTextChange();
}

void CurrentColor::decimalTextChange() {
  const double d = leadingNumber(m_decimalText);
  if (d <= 16777215) setHexText(hexCodeText(d));
}

void CurrentColor::setHexText(const QString& text) {
  m_hexText = text;
  Q_EMIT hexTextWritten(false);
}

void CurrentColor::editHexText(const QString& text) {
  if (m_hexText == text) return;
  m_hexText = text;
  Q_EMIT hexTextWritten(true);
}

void CurrentColor::paintSwatch(const QColor& color) {
  m_swatchColor = color;
  Q_EMIT swatchWritten();
}

void CurrentColor::fillFromColorCode(ColorCode code) {
  if (!code.isValid()) return;
  const std::int32_t bits = code.toInt();
  const int red = bits / 65536;
  const int green = (bits - 65536 * red) / 256;
  setComponentText(0, ::componentText(red));
  setComponentText(1, ::componentText(green));
  setComponentText(2, ::componentText(bits - 65536 * red - 256 * green));
}

void CurrentColor::fillFromColorValue(ColorValue value) {
  if (!value.isValid()) return;
  const std::int32_t bits = value.toInt();
  const int blue = bits / 65536;
  const int green = (bits - 65536 * blue) / 256;
  setComponentText(2, ::componentText(blue));
  setComponentText(1, ::componentText(green));
  setComponentText(0, ::componentText(bits - 65536 * blue - 256 * green));
}

void CurrentColor::clear() {
  for (int i = 0; i < 3; ++i) setComponentText(i, QString());
  setHexText(QString());
  setDecimalText(QString());
  // Last, so that the swatch is white whatever the chain painted on the way.
  paintSwatch(QColor(Qt::white));
}
