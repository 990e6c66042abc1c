#pragma once
// Lets a window's own shortcuts win over the editing keys of its text fields. A focused
// QLineEdit claims keys such as Ctrl+A (select all) and, on X11, Ctrl+E (end of line) before the
// window sees them; the window's menu shortcuts must work whichever control has the focus.

#include <QObject>

class QWidget;

class ShortcutYield : public QObject {
  Q_OBJECT
 public:
  // Watches every child of window that takes the keyboard focus.
  explicit ShortcutYield(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& m_window;
};
