#include "platform/controls/Controls.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QValidator>

// Enforces the typed limit. Qt validates the program's texts too, so program writes pass
// untouched; a user edit that would grow the text beyond the limit (or beyond its current length,
// when the program has set a longer text) loses the excess of what was inserted.
class TypedLimit : public QValidator {
 public:
  explicit TypedLimit(TypedLimitEdit* box) : QValidator(box), m_box(box) {}

  State validate(QString& input, int& pos) const override {
    if (m_box->m_programWrite || m_box->m_typedLimit <= 0) return Acceptable;
    const qsizetype allowed = std::max<qsizetype>(m_box->m_typedLimit, m_box->m_lastText.size());
    // A code pasted with its mark ("#00C3EA" into six places) fits without the mark.
    if (const QChar mark = m_box->m_droppedMark; !mark.isNull() && input.size() > allowed) {
      if (const qsizetype at = input.indexOf(mark); at >= 0) {
        input.remove(at, 1);
        if (at < pos) --pos;
      }
    }
    const qsizetype excess = input.size() - allowed;
    if (excess > 0) {
      const qsizetype from = std::clamp<qsizetype>(pos - excess, 0, input.size() - excess);
      input.remove(from, excess);
      pos = static_cast<int>(from);
    }
    return Acceptable;
  }

 private:
  TypedLimitEdit* m_box;
};

TypedLimitEdit::TypedLimitEdit(QWidget* parent) : QLineEdit(parent) {
  // First of all the connections, so that the limit knows the text before anyone reacts to it.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_lastText = text; });
}

void TypedLimitEdit::setTypedLimit(int characters) {
  m_typedLimit = characters;
  if (!validator()) setValidator(new TypedLimit(this));
}

void TypedLimitEdit::setText(const QString& text) {
  // An unchanged text keeps the caret where the user typed.
  if (text == this->text()) return;
  const bool outer = !m_programWrite;
  m_programWrite = true;
  QLineEdit::setText(text);
  // A written text shows from its first character and is cut on the right, not scrolled to its
  // end with a cut glyph before it. In the field being typed into, the caret stays at the end, so
  // that typing goes on after the written text.
  if (!hasFocus()) setCursorPosition(0);
  if (outer) m_programWrite = false;
}

ReleaseScrollBar::ReleaseScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  setTracking(false);
  setFocusPolicy(Qt::StrongFocus);
}

void ReleaseScrollBar::keyPressEvent(QKeyEvent* event) {
  // QScrollBar inverts its controls for the sake of vertical bars, which turns Left and Right
  // around on a horizontal one.
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    const bool forward = (event->key() == Qt::Key_Right) != isRightToLeft();
    triggerAction(forward ? SliderSingleStepAdd : SliderSingleStepSub);
    event->accept();
    return;
  }
  QScrollBar::keyPressEvent(event);
}

SwatchLabel::SwatchLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void SwatchLabel::setFillColor(const QColor& color) {
  if (color == m_fillColor) return;  // an unchanged colour costs no repaint
  m_fillColor = color;
  QPalette p = palette();
  p.setColor(QPalette::Window, color);
  setPalette(p);
  setAutoFillBackground(true);
}

ThreeValueCheckBox::ThreeValueCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent) {}

void ThreeValueCheckBox::setValue(int value) {
  static constexpr Qt::CheckState kStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
  setCheckState(kStates[std::clamp(value, 0, 2)]);
}

int ThreeValueCheckBox::value() const {
  switch (checkState()) {
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
    default:
      return 0;
  }
}

void ThreeValueCheckBox::nextCheckState() {
  setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

CachedGroupBox::CachedGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void CachedGroupBox::paintEvent(QPaintEvent* event) {
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  const Look look{style(), option.state, size(), devicePixelRatio(), option.palette.cacheKey(),
                  font(),  option.text};
  if (look != m_look) {
    m_painted = QPixmap(size() * look.ratio);
    m_painted.setDevicePixelRatio(look.ratio);
    m_painted.fill(Qt::transparent);
    QStylePainter painter(&m_painted, this);
    painter.setFont(font());
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
    m_look = look;
  }
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.drawPixmap(0, 0, m_painted);
}
