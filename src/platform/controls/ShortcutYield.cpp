#include "platform/controls/ShortcutYield.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

ShortcutYield::ShortcutYield(QWidget& window) : QObject(&window), m_window(window) {
  for (QWidget* child : window.findChildren<QWidget*>()) {
    if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
  }
}

bool ShortcutYield::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const QKeySequence pressed(key->keyCombination());
  for (const QAction* action : m_window.findChildren<QAction*>()) {
    if (action->isEnabled() && action->shortcuts().contains(pressed)) {
      // Left unaccepted, the override event hands the key to the shortcut map.
      event->ignore();
      return true;
    }
  }
  return false;
}
