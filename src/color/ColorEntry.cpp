#include "ColorEntry.h"

#include "ColorFields.h"
#include "ColorText.h"
#include "DefaultButton.h"
#include "Dialogs.h"
#include "LeadingNumber.h"

using namespace Qt::StringLiterals;

ColorEntry::ColorEntry(ColorFields& fields, DefaultButton& defaultButton, MessageBox& messageBox,
                       QWidget* owner)
    : QObject(owner),
      m_fields(fields),
      m_defaultButton(defaultButton),
      m_messageBox(messageBox),
      m_owner(owner) {
  const ColorFields::Controls& c = m_fields.controls();
  connect(c.Command1, &QPushButton::clicked, this, &ColorEntry::Command1_Click);
  connect(c.Command2, &QPushButton::clicked, this, &ColorEntry::Command2_Click);
}

void ColorEntry::Other() {
  const ColorFields::Controls& c = m_fields.controls();
  m_fields.DisableConvertButtons();
  c.Command1->setEnabled(true);
  c.Text2->setFocus();
  m_defaultButton.Set(c.Command1);
}

void ColorEntry::HexNum() {
  const ColorFields::Controls& c = m_fields.controls();
  m_fields.DisableConvertButtons();
  c.Text1[3]->setFocus();
  c.Command2->setEnabled(true);
  m_defaultButton.Set(c.Command2);
}

void ColorEntry::Command1_Click() {
  const ColorFields::Controls& c = m_fields.controls();
  const double d = LeadingNumber(c.Text2->text());
  if (d < 0 || d > 16777215) {
    m_messageBox.Show(m_owner, u"请输入正确的十进制数据！"_s);
    return;
  }
  m_fields.FillRgbFromColorCode(RoundHalfEven(d));
  m_fields.DisableConvertButtons();
  c.Command1->setEnabled(true);
  // Refreshes the hexadecimal field also when the colour did not change and the chain was idle.
  c.Text1[3]->setText(HexText(LeadingNumber(c.Text2->text())));
}

void ColorEntry::Command2_Click() {
  const ColorFields::Controls& c = m_fields.controls();
  const QString hex = c.Text1[3]->text();
  if (hex.isEmpty()) return;
  const std::optional<std::int32_t> total = HexDigitsValue(hex);
  if (!total) {
    m_messageBox.Show(m_owner, u"输入数据有误，请重新输入！"_s);
  } else if (*total > 16777215) {
    m_messageBox.Show(m_owner, u"此数据以超出十六进制颜色范围！"_s);
  } else {
    m_fields.FillRgbFromColorCode(*total);
    m_fields.DisableConvertButtons();
    c.Command2->setEnabled(true);
  }
}
