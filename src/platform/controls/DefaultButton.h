#pragma once
// The button that Enter presses in a window that is not a dialog. Qt gives default buttons to
// dialogs only; here Enter in any control of the window clicks the default button, when there is
// one and it is enabled. A focused button takes Enter itself.

#include <QObject>
#include <QPointer>
#include <QPushButton>

class QWidget;

class DefaultButton : public QObject {
  Q_OBJECT
 public:
  // Watches every child of window that takes the keyboard focus.
  explicit DefaultButton(QWidget& window);

  // The new default button, or none.
  void setButton(QPushButton* button);
  [[nodiscard]] QPushButton* button() const { return m_button; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QPushButton> m_button;
};
