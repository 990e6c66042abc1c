#include "platform/controls/DefaultButton.h"

#include <QKeyEvent>
#include <QPushButton>

DefaultButton::DefaultButton(QWidget& window) : QObject(&window) {
  for (QWidget* child : window.findChildren<QWidget*>()) {
    if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
  }
}

void DefaultButton::setButton(QPushButton* button) {
  if (m_button) m_button->setDefault(false);
  m_button = button;
  if (m_button) m_button->setDefault(true);  // drawn as the default
}

bool DefaultButton::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  if (auto* focused = qobject_cast<QPushButton*>(watched)) {
    focused->click();
    return true;
  }
  if (m_button && m_button->isEnabled()) {
    m_button->click();
    return true;
  }
  return false;
}
