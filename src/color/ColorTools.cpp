#include "color/ColorTools.h"

#include <QComboBox>
#include <algorithm>
#include <chrono>

#include "color/ColorFields.h"
#include "color/ColorText.h"
#include "color/FieldNumber.h"
#include "platform/controls/Controls.h"
#include "platform/controls/WindowDialogs.h"

using namespace Qt::StringLiterals;

namespace {

std::uint64_t systemClock() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

ColorTools::ColorTools(ColorFields& fields, const Controls& controls, WindowDialogs& dialog,
                       QObject* parent, Clock clock)
    : QObject(parent),
      m_fields(fields),
      m_c(controls),
      m_dialog(dialog),
      m_clock(clock ? std::move(clock) : Clock(systemClock)) {
  const QString designText = m_c.webSafeColors->currentText();
  m_c.webSafeColors->addItems(webSafeColorTexts());
  m_c.webSafeColors->setEditText(designText);
  connect(m_c.webSafeColors, &QComboBox::activated, this, &ColorTools::applyWebSafeColor);
  // The inversion follows what it is computed from, so an idle window does no work at all.
  connect(&m_fields, &ColorFields::componentTextChanged, this, &ColorTools::refreshInversion);
  connect(m_c.invertCheck, &QCheckBox::toggled, this, &ColorTools::refreshInversion);
}

void ColorTools::applyWebSafeColor() {
  // Counted in characters, so each full-width comma is one.
  const QString t = m_c.webSafeColors->currentText();
  m_fields.setComponentTextAt(0, t.left(3));
  m_fields.setComponentTextAt(1, t.mid(4, 3));
  m_fields.setComponentTextAt(2, t.right(3));
}

void ColorTools::refreshInversion() {
  std::int16_t inv[3];
  for (int i = 0; i < 3; ++i)
    inv[i] = invertedComponent(leadingNumber(m_fields.componentTextAt(i)));
  if (m_c.invertCheck->value() == 1) {
    // A component beyond 0 to 255 shows as the nearest end.
    const auto part = [](std::int16_t v) { return std::clamp<int>(v, 0, 255); };
    m_c.invertedSwatch->setFillColor(QColor(part(inv[0]), part(inv[1]), part(inv[2])));
  }
  m_c.greyValue->setText(greyText(0.29 * inv[0] + 0.6 * inv[1] + 0.11 * inv[2]));
  m_c.greyValue->adjustSize();
}

void ColorTools::randomColor() {
  for (int i = 0; i < 3; ++i) {
    m_random.randomize(m_clock());
    m_fields.setComponentTextAt(i, componentText(static_cast<int>(m_random.nextFloat() * 256)));
  }
}

void ColorTools::colorDialog() {
  m_dialog.color = QColor(224, 224, 224);  // the window's own grey, not the current colour
  m_dialog.title = u"Tintora"_s;
  m_dialog.flags = WindowDialogs::kStartFromColor;
  // A cancel leaves color at its initial value, which then becomes the current colour.
  m_dialog.showColor();
  m_fields.paintSwatch(m_dialog.color);
  m_fields.fillFromColorValue(colorValueOf(m_dialog.color));
  m_fields.disableConvertButtons();
}
