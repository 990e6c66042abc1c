#include "color/ColorEntry.h"

#include "color/ColorFields.h"
#include "color/ColorText.h"
#include "color/CurrentColor.h"
#include "color/FieldNumber.h"
#include "platform/Dialogs.h"
#include "platform/controls/DefaultButton.h"

using namespace Qt::StringLiterals;

ColorEntry::ColorEntry(ColorFields& fields, DefaultButton& defaultButton, MessageBox& messageBox,
                       QWidget* owner)
    : QObject(owner),
      m_fields(fields),
      m_defaultButton(defaultButton),
      m_messageBox(messageBox),
      m_owner(owner) {
  const ColorFields::Controls& c = m_fields.m_c;
  connect(c.convertDecimalButton, &QPushButton::clicked, this, &ColorEntry::convertDecimal);
  connect(c.convertHexButton, &QPushButton::clicked, this, &ColorEntry::convertHex);
}

void ColorEntry::enterDecimal() {
  const ColorFields::Controls& c = m_fields.m_c;
  m_fields.disableConvertButtons();
  c.convertDecimalButton->setEnabled(true);
  c.decimalText->setFocus();
  m_defaultButton.setButton(c.convertDecimalButton);
}

void ColorEntry::enterHex() {
  const ColorFields::Controls& c = m_fields.m_c;
  m_fields.disableConvertButtons();
  c.hexText->setFocus();
  c.convertHexButton->setEnabled(true);
  m_defaultButton.setButton(c.convertHexButton);
}

void ColorEntry::convertDecimal() {
  const ColorFields::Controls& c = m_fields.m_c;
  CurrentColor& color = m_fields.color();
  const double d = leadingNumber(color.decimalText());
  if (d < 0 || d > 16777215) {
    m_messageBox.show(m_owner, tr("请输入正确的十进制数据（0～16777215）！"));
    return;
  }
  color.fillFromColorCode(ColorCode(roundHalfEven(d)));
  m_fields.disableConvertButtons();
  c.convertDecimalButton->setEnabled(true);
  // Refreshes the hexadecimal code also when the colour did not change and the chain was idle.
  color.setHexText(hexCodeText(leadingNumber(color.decimalText())));
}

void ColorEntry::convertHex() {
  const ColorFields::Controls& c = m_fields.m_c;
  CurrentColor& color = m_fields.color();
  const QString hex = color.hexText();
  if (hex.isEmpty()) return;
  const std::optional<std::int32_t> total = hexDigitsValue(hex);
  if (!total) {
    m_messageBox.show(m_owner, tr("输入数据有误，请输入 000000～FFFFFF 的十六进制代码！"));
  } else if (*total > 16777215) {
    m_messageBox.show(m_owner, tr("此数据已超出十六进制颜色范围（000000～FFFFFF）！"));
  } else {
    color.fillFromColorCode(ColorCode(*total));
    m_fields.disableConvertButtons();
    c.convertHexButton->setEnabled(true);
  }
}
