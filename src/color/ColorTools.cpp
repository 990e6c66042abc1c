#include "ColorTools.h"

#include <QComboBox>
#include <algorithm>
#include <chrono>

#include "ColorFields.h"
#include "ColorText.h"
#include "CommonDialog.h"
#include "Controls.h"
#include "LeadingNumber.h"

using namespace Qt::StringLiterals;

namespace {

std::uint64_t SystemClock() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

ColorTools::ColorTools(ColorFields& fields, const Controls& controls, CommonDialog& dialog,
                       QObject* parent, Clock clock)
    : QObject(parent),
      m_fields(fields),
      m_c(controls),
      m_dialog(dialog),
      m_clock(clock ? std::move(clock) : Clock(SystemClock)) {
  const QString designText = m_c.Combo1->currentText();
  m_c.Combo1->addItems(WebSafeColors());
  m_c.Combo1->setEditText(designText);
  connect(m_c.Combo1, &QComboBox::activated, this, &ColorTools::Combo1_Click);
}

void ColorTools::Combo1_Click() {
  // Counted in characters, so each full-width comma is one.
  const QString t = m_c.Combo1->currentText();
  const ColorFields::Controls& c = m_fields.controls();
  c.Text1[0]->setText(t.left(3));
  c.Text1[1]->setText(t.mid(4, 3));
  c.Text1[2]->setText(t.right(3));
}

void ColorTools::Timer2_Timer() {
  const ColorFields::Controls& c = m_fields.controls();
  std::int16_t inv[3];
  for (int i = 0; i < 3; ++i) inv[i] = InvertedComponent(LeadingNumber(c.Text1[i]->text()));
  if (m_c.Check1->Value() == 1) {
    // A component beyond 0 to 255 shows as the nearest end.
    const auto part = [](std::int16_t v) { return std::clamp<int>(v, 0, 255); };
    m_c.Label3->SetBackColor(ColorValueOf(part(inv[0]), part(inv[1]), part(inv[2])));
  }
  m_c.Grey->setText(GreyText(0.29 * inv[0] + 0.6 * inv[1] + 0.11 * inv[2]));
  m_c.Grey->adjustSize();
}

void ColorTools::Rand_Click() {
  const ColorFields::Controls& c = m_fields.controls();
  for (int i = 0; i < 3; ++i) {
    m_random.Randomize(m_clock());
    c.Text1[i]->setText(ComponentText(static_cast<int>(m_random.Rnd() * 256)));
  }
}

void ColorTools::Color_Click() {
  m_dialog.Color = ColorValueOf(224, 224, 224);  // the window's own grey, not the current colour
  m_dialog.DialogTitle = u"Tintora"_s;
  m_dialog.Flags = 1;
  // A cancel leaves Color at its initial value, which then becomes the current colour.
  m_dialog.ShowColor();
  m_fields.controls().Label1->SetBackColor(m_dialog.Color);
  m_fields.FillRgbFromColorValue(m_dialog.Color);
  m_fields.DisableConvertButtons();
}
