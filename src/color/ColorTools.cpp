#include "color/ColorTools.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <chrono>

#include "color/ColorFields.h"
#include "color/ColorText.h"
#include "color/CurrentColor.h"
#include "color/FieldNumber.h"
#include "platform/controls/Controls.h"
#include "platform/controls/WindowDialogs.h"

using namespace Qt::StringLiterals;

namespace {

std::uint64_t systemClock() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Runs changed at every change of the box's state, greyed included. Qt 6.7 renamed the signal
// and later ones deprecate the old name; the box tells which it has.
template <typename Box>
void onEveryStateChange(Box* box, QObject* context, const std::function<void()>& changed) {
  if constexpr (requires { &Box::checkStateChanged; })
    QObject::connect(box, &Box::checkStateChanged, context, changed);
  else
    QObject::connect(box, &Box::stateChanged, context, changed);
}

}  // namespace

ColorTools::ColorTools(CurrentColor& color, WindowDialogs& dialog, QObject* parent, Clock clock)
    : QObject(parent),
      m_color(color),
      m_dialog(dialog),
      m_clock(clock ? std::move(clock) : Clock(systemClock)) {
  // The inversion follows what it is computed from, so an idle window does no work at all.
  connect(&m_color, &CurrentColor::componentTextChanged, this, &ColorTools::refreshInversion);
}

void ColorTools::applyWebSafeColor(const QString& entry) {
  // Three numbers between commas (either width) or spaces, as the list writes them; any other
  // typed entry is read by place as it always was, three characters a component with one between
  // them.
  static const QRegularExpression kSeparators(u"\\s*[,\uFF0C]\\s*|\\s+"_s);
  const QStringList parts = entry.trimmed().split(kSeparators);
  if (parts.size() == 3 && !parts.contains(QString())) {
    for (int i = 0; i < 3; ++i) m_color.setComponentText(i, parts[i]);
    return;
  }
  m_color.setComponentText(0, entry.left(3));
  m_color.setComponentText(1, entry.mid(4, 3));
  m_color.setComponentText(2, entry.right(3));
}

void ColorTools::refreshInversion() {
  std::int16_t inv[3];
  for (int i = 0; i < 3; ++i) inv[i] = invertedComponent(leadingNumber(m_color.componentText(i)));
  if (m_invertOption == 1) {
    // A component beyond 0 to 255 shows as the nearest end.
    const auto part = [](std::int16_t v) { return std::clamp<int>(v, 0, 255); };
    Q_EMIT invertedColorShown(QColor(part(inv[0]), part(inv[1]), part(inv[2])));
  }
  Q_EMIT greyValueShown(greyText(0.29 * inv[0] + 0.6 * inv[1] + 0.11 * inv[2]));
}

void ColorTools::randomColor() {
  for (int i = 0; i < 3; ++i) {
    m_random.randomize(m_clock());
    m_color.setComponentText(i, componentText(static_cast<int>(m_random.nextFloat() * 256)));
  }
}

void ColorTools::colorDialog() {
  m_dialog.color = toQColor(m_color.value());
  m_dialog.title = u"Tintora"_s;
  m_dialog.flags = WindowDialogs::kStartFromColor;
  if (!m_dialog.showColor()) return;  // a cancel changes nothing
  m_color.paintSwatch(m_dialog.color);
  m_color.fillFromColorValue(colorValueOf(m_dialog.color));
  Q_EMIT dialogColorTaken();
}

void bindControls(ColorTools& tools, const ColorToolControls& controls, ColorFields& fields) {
  QComboBox* list = controls.webSafeColors;
  const QString caption = list->currentText();
  for (const QString& entry : webSafeColorTexts()) {
    // Each entry with its colour, read from the entry as a typed one would be.
    const QStringList parts = entry.split(u", "_s);
    QPixmap swatch(12, 12);
    swatch.fill(QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()));
    list->addItem(QIcon(swatch), entry);
  }
  // No entry chosen yet: the caption shows without an entry's swatch beside it.
  list->setCurrentIndex(-1);
  list->setEditText(caption);
  // The popup as wide as its widest entry, which the list's own width would cut.
  QAbstractItemView* popup = list->view();
  popup->setMinimumWidth(popup->sizeHintForColumn(0) +
                         2 * popup->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                         popup->verticalScrollBar()->sizeHint().width() + 4);
  QObject::connect(list, &QComboBox::activated, &tools,
                   [&tools, list] { tools.applyWebSafeColor(list->currentText()); });
  ThreeValueCheckBox* check = controls.invertCheck;
  tools.setInvertOption(check->value());
  // Every change of the value is kept; only a toggle refreshes (greyed and checked both count as
  // checked).
  onEveryStateChange<QCheckBox>(check, &tools,
                                [&tools, check] { tools.setInvertOption(check->value()); });
  QObject::connect(check, &QCheckBox::toggled, &tools, [&tools, check] {
    tools.setInvertOption(check->value());
    tools.refreshInversion();
  });
  SwatchLabel* swatch = controls.invertedSwatch;
  QObject::connect(&tools, &ColorTools::invertedColorShown, swatch,
                   qOverload<const QColor&>(&SwatchLabel::setFillColor));
  QLabel* grey = controls.greyValue;
  QObject::connect(&tools, &ColorTools::greyValueShown, grey, [grey](const QString& text) {
    grey->setText(text);
    grey->adjustSize();
  });
  QObject::connect(&tools, &ColorTools::dialogColorTaken, &fields,
                   &ColorFields::disableConvertButtons);
}
