#include "color/ColorFields.h"

#include "color/CurrentColor.h"

ColorFields::ColorFields(CurrentColor& color, const Controls& controls, QObject* parent)
    : QObject(parent), m_color(color), m_c(controls) {
  for (int i = 0; i < 3; ++i) {
    m_c.componentBars[i]->setValue(m_color.component(i));
    m_c.componentTexts[i]->setText(m_color.componentText(i));
  }
  m_c.decimalText->setText(m_color.decimalText());
  m_c.hexText->setText(m_color.hexText());
  if (m_color.swatchColor().isValid()) m_c.swatch->setFillColor(m_color.swatchColor());

  // What the user does, to the colour.
  for (int i = 0; i < 3; ++i) {
    connect(m_c.componentTexts[i], &QLineEdit::textChanged, &m_color,
            [this, i](const QString& text) { m_color.editComponentText(i, text); });
    connect(m_c.componentBars[i], &QAbstractSlider::valueChanged, &m_color,
            [this, i](int value) { m_color.setComponent(i, value); });
  }
  connect(m_c.decimalText, &QLineEdit::textChanged, &m_color, &CurrentColor::editDecimalText);
  connect(m_c.hexText, &QLineEdit::textChanged, &m_color, &CurrentColor::editHexText);
  connect(m_c.hexText, &QLineEdit::textChanged, this, &ColorFields::disableHexButtonIfEmpty);

  // What the colour writes, to the controls. A typed text is rewritten only where it is not
  // already shown: the field it was typed into keeps its caret and its undo.
  const auto show = [](TypedLimitEdit* field, const QString& text, bool typed) {
    if (!typed || field->text() != text) field->setText(text);
  };
  connect(&m_color, &CurrentColor::componentTextWritten, this, [this, show](int i, bool typed) {
    show(m_c.componentTexts[i], m_color.componentText(i), typed);
  });
  connect(&m_color, &CurrentColor::componentWritten, this,
          [this](int i) { m_c.componentBars[i]->setValue(m_color.component(i)); });
  connect(&m_color, &CurrentColor::decimalTextWritten, this,
          [this, show](bool typed) { show(m_c.decimalText, m_color.decimalText(), typed); });
  connect(&m_color, &CurrentColor::hexTextWritten, this,
          [this, show](bool typed) { show(m_c.hexText, m_color.hexText(), typed); });
  connect(&m_color, &CurrentColor::swatchWritten, this,
          [this] { m_c.swatch->setFillColor(m_color.swatchColor()); });
  connect(&m_color, &CurrentColor::componentTextChanged, this,
          &ColorFields::disableHexButtonIfEmpty);
}

void ColorFields::disableHexButtonIfEmpty() {
  if (m_c.hexText->text().isEmpty()) m_c.convertHexButton->setEnabled(false);
}

void ColorFields::disableConvertButtons() {
  m_c.convertDecimalButton->setEnabled(false);
  m_c.convertHexButton->setEnabled(false);
}

ColorFields::Controls ColorFields::makeControls(QWidget& owner) {
  Controls controls{};
  for (int i = 0; i < 3; ++i) {
    controls.componentTexts[i] = new TypedLimitEdit(&owner);
    controls.componentBars[i] = new ReleaseScrollBar(&owner);
    controls.componentBars[i]->setRange(0, 255);
  }
  controls.decimalText = new TypedLimitEdit(&owner);
  controls.hexText = new TypedLimitEdit(&owner);
  controls.swatch = new SwatchLabel({}, &owner);
  controls.convertDecimalButton = new QPushButton(&owner);
  controls.convertHexButton = new QPushButton(&owner);
  return controls;
}
