#include "ColorFields.h"

#include "ColorText.h"
#include "LeadingNumber.h"

using namespace Qt::StringLiterals;

ColorFields::ColorFields(const Controls& controls, QObject* parent)
    : QObject(parent), m_c(controls) {
  for (int i = 0; i < 4; ++i)
    connect(m_c.Text1[i], &TextBox::changed, this, [this, i] { Text1_Change(i); });
  for (int i = 0; i < 3; ++i)
    connect(m_c.Cha[i], &HScrollBar::changed, this, [this, i] { Cha_Change(i); });
  connect(m_c.Text2, &TextBox::changed, this, &ColorFields::Text2_Change);
}

void ColorFields::Text1_Change(int index) {
  if (index < 3) {
    const double v = LeadingNumber(m_c.Text1[index]->text());
    if (v >= 256) {
      m_c.Text1[index]->setText(u"255"_s);
    } else if (v >= 0) {
      // From 255.5 up, the rounded value is 256, which the scroll bar holds as its maximum.
      m_c.Cha[index]->setValue(RoundHalfEven(v));
    }
  }
  if (m_c.Text1[3]->text().isEmpty()) m_c.Command2->setEnabled(false);
}

void ColorFields::Cha_Change(int index) {
  m_c.Text1[index]->setText(ComponentText(m_c.Cha[index]->value()));
  m_c.Label1->SetBackColor(
      ColorValueOf(m_c.Cha[0]->value(), m_c.Cha[1]->value(), m_c.Cha[2]->value()));
  // The code comes from the component texts, not from the scroll bars.
  const double red = LeadingNumber(m_c.Text1[0]->text());
  const double green = LeadingNumber(m_c.Text1[1]->text());
  const double blue = LeadingNumber(m_c.Text1[2]->text());
  m_c.Text2->setText(DecimalText(red * 65536 + green * 256 + blue));
}

void ColorFields::Text2_Change() {
  const double d = LeadingNumber(m_c.Text2->text());
  if (d <= 16777215) m_c.Text1[3]->setText(HexText(d));
}

void ColorFields::FillRgbFromColorCode(ColorCode code) {
  if (code < 0) return;
  const int red = code / 65536;
  const int green = (code - 65536 * red) / 256;
  m_c.Text1[0]->setText(ComponentText(red));
  m_c.Text1[1]->setText(ComponentText(green));
  m_c.Text1[2]->setText(ComponentText(code - 65536 * red - 256 * green));
}

void ColorFields::FillRgbFromColorValue(ColorValue value) {
  if (value < 0) return;
  const int blue = value / 65536;
  const int green = (value - 65536 * blue) / 256;
  m_c.Text1[2]->setText(ComponentText(blue));
  m_c.Text1[1]->setText(ComponentText(green));
  m_c.Text1[0]->setText(ComponentText(value - 65536 * blue - 256 * green));
}

void ColorFields::DisableConvertButtons() {
  m_c.Command1->setEnabled(false);
  m_c.Command2->setEnabled(false);
}
