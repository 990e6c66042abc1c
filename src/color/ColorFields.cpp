#include "color/ColorFields.h"

#include "color/ColorText.h"
#include "color/FieldNumber.h"

using namespace Qt::StringLiterals;

ColorFields::ColorFields(const Controls& controls, QObject* parent)
    : QObject(parent), m_c(controls) {
  for (int i = 0; i < 3; ++i)
    connect(m_c.componentTexts[i], &QLineEdit::textChanged, this,
            [this, i] { onComponentText(i); });
  connect(m_c.hexText, &QLineEdit::textChanged, this, &ColorFields::disableHexButtonIfEmpty);
  for (int i = 0; i < 3; ++i)
    connect(m_c.componentBars[i], &QAbstractSlider::valueChanged, this,
            [this, i] { componentBarChanged(i); });
  connect(m_c.decimalText, &QLineEdit::textChanged, this, &ColorFields::decimalTextChanged);
}

void ColorFields::onComponentText(int index) {
  const double v = leadingNumber(m_c.componentTexts[index]->text());
  if (v >= 256) {
    m_c.componentTexts[index]->setText(u"255"_s);
  } else if (v >= 0) {
    // From 255.5 up, the rounded value is 256, which the scroll bar holds as its maximum.
    m_c.componentBars[index]->setValue(roundHalfEven(v));
  }
  disableHexButtonIfEmpty();
  Q_EMIT componentTextChanged(index);
}

void ColorFields::disableHexButtonIfEmpty() {
  if (m_c.hexText->text().isEmpty()) m_c.convertHexButton->setEnabled(false);
}

void ColorFields::componentBarChanged(int index) {
  m_c.componentTexts[index]->setText(componentText(m_c.componentBars[index]->value()));
  m_c.swatch->setFillColor(QColor(m_c.componentBars[0]->value(), m_c.componentBars[1]->value(),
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

QString ColorFields::componentTextAt(int index) const {
  return m_c.componentTexts[index]->text();
}

void ColorFields::setComponentTextAt(int index, const QString& text) {
  m_c.componentTexts[index]->setText(text);
}

QString ColorFields::decimalText() const {
  return m_c.decimalText->text();
}

void ColorFields::setDecimalText(const QString& text) {
  m_c.decimalText->setText(text);
}

QString ColorFields::hexText() const {
  return m_c.hexText->text();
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

ColorValue ColorFields::barColor() const {
  return colorValueOf(m_c.componentBars[0]->value(), m_c.componentBars[1]->value(),
                      m_c.componentBars[2]->value());
}

void ColorFields::paintSwatch(const QColor& color) {
  m_c.swatch->setFillColor(color);
}

void ColorFields::clear() {
  for (TypedLimitEdit* text : m_c.componentTexts) text->setText(QString());
  m_c.hexText->setText(QString());
  m_c.decimalText->setText(QString());
  // Last, so that the swatch is white whatever the update chain painted on the way.
  m_c.swatch->setFillColor(QColor(Qt::white));
}
