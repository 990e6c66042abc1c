#include "color/ColorFields.h"

#include "color/ColorText.h"
#include "color/FieldNumber.h"

using namespace Qt::StringLiterals;

ColorFields::ColorFields(const Controls& controls, QObject* parent)
    : QObject(parent), m_c(controls) {
  for (int i = 0; i < 3; ++i)
    connect(m_c.componentTexts[i], &TextBox::changed, this, [this, i] { componentTextChanged(i); });
  connect(m_c.hexText, &TextBox::changed, this, &ColorFields::disableHexButtonIfEmpty);
  for (int i = 0; i < 3; ++i)
    connect(m_c.componentBars[i], &HScrollBar::changed, this,
            [this, i] { componentBarChanged(i); });
  connect(m_c.decimalText, &TextBox::changed, this, &ColorFields::decimalTextChanged);
}

void ColorFields::componentTextChanged(int index) {
  const double v = leadingNumber(m_c.componentTexts[index]->text());
  if (v >= 256) {
    m_c.componentTexts[index]->setText(u"255"_s);
  } else if (v >= 0) {
    // From 255.5 up, the rounded value is 256, which the scroll bar holds as its maximum.
    m_c.componentBars[index]->setValue(roundHalfEven(v));
  }
  disableHexButtonIfEmpty();
}

void ColorFields::disableHexButtonIfEmpty() {
  if (m_c.hexText->text().isEmpty()) m_c.convertHexButton->setEnabled(false);
}

void ColorFields::componentBarChanged(int index) {
  m_c.componentTexts[index]->setText(componentText(m_c.componentBars[index]->value()));
  m_c.swatch->setBackColor(QColor(m_c.componentBars[0]->value(), m_c.componentBars[1]->value(),
                                  m_c.componentBars[2]->value()));
  // The code comes from the component texts, not from the scroll bars.
  const double red = leadingNumber(m_c.componentTexts[0]->text());
  const double green = leadingNumber(m_c.componentTexts[1]->text());
  const double blue = leadingNumber(m_c.componentTexts[2]->text());
  m_c.decimalText->setText(decimalCodeText(red * 65536 + green * 256 + blue));
}

void ColorFields::decimalTextChanged() {
  const double d = leadingNumber(m_c.decimalText->text());
  if (d <= 16777215) m_c.hexText->setText(hexCodeText(d));
}

void ColorFields::fillFromColorCode(ColorCode code) {
  if (!code.isValid()) return;
  const std::int32_t bits = code.toInt();
  const int red = bits / 65536;
  const int green = (bits - 65536 * red) / 256;
  m_c.componentTexts[0]->setText(componentText(red));
  m_c.componentTexts[1]->setText(componentText(green));
  m_c.componentTexts[2]->setText(componentText(bits - 65536 * red - 256 * green));
}

void ColorFields::fillFromColorValue(ColorValue value) {
  if (!value.isValid()) return;
  const std::int32_t bits = value.toInt();
  const int blue = bits / 65536;
  const int green = (bits - 65536 * blue) / 256;
  m_c.componentTexts[2]->setText(componentText(blue));
  m_c.componentTexts[1]->setText(componentText(green));
  m_c.componentTexts[0]->setText(componentText(bits - 65536 * blue - 256 * green));
}

void ColorFields::disableConvertButtons() {
  m_c.convertDecimalButton->setEnabled(false);
  m_c.convertHexButton->setEnabled(false);
}
