#pragma once
// What Tintora's windows add to Qt's controls. The colour fields keep each other in step through
// Qt's own change signals (textChanged, valueChanged), which are raised synchronously inside the
// assignment that causes them, for the program's changes and the user's alike, and only when the
// text or position really changes. These classes add what differs: a length limit that holds for
// typing only, a scroll bar that counts a drag once, on release, and moves the right way on Left
// and Right, a label filled with a colour, a check box with a greyed value that only the program
// sets, and a group box that keeps its painting.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

// A line edit whose length limit binds typing, pasting and dropping only.
class TypedLimitEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TypedLimitEdit(QWidget* parent = nullptr);

  // Limits the length that typing, pasting or dropping can give the text. The program may set
  // longer texts, and the user may then shorten them.
  void setTypedLimit(int characters);
  // A mark that typing or pasting drops where the text would otherwise pass the limit: "#" before
  // a hexadecimal code.
  void setDroppedMark(QChar mark) { m_droppedMark = mark; }

  // Hides QLineEdit::setText so that the program's texts are never cut by the typed limit. Outside
  // the focused field, a written text shows from its start.
  void setText(const QString& text);

 private:
  friend class TypedLimit;
  int m_typedLimit = 0;
  QChar m_droppedMark;
  bool m_programWrite = false;
  QString m_lastText;
};

// A horizontal scroll bar whose value changes once a drag of the thumb is released (tracking is
// off); arrows, track clicks and keys change it at once.
class ReleaseScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit ReleaseScrollBar(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A label filled with a colour, as the colour swatches are; no fill until a colour is set.
class SwatchLabel : public QLabel {
  Q_OBJECT
 public:
  explicit SwatchLabel(const QString& caption = {}, QWidget* parent = nullptr);

  void setFillColor(const QColor& color);
  // Integer colours have two byte orders in this program; a QColor has one.
  void setFillColor(QRgb) = delete;
  [[nodiscard]] QColor fillColor() const { return m_fillColor; }

 private:
  QColor m_fillColor;
};

// A check box with the values 0 (unchecked), 1 (checked) and 2 (greyed). Only the program sets
// the greyed value; a click toggles between checked and unchecked.
class ThreeValueCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit ThreeValueCheckBox(const QString& caption, QWidget* parent = nullptr);

  void setValue(int value);
  [[nodiscard]] int value() const;

 protected:
  void nextCheckState() override;
};

// A group box that keeps its painted frame and title and copies them when asked to paint again.
// The caret blinking in a field on it repaints the group box beneath the caret twice a second,
// and drawing the frame and title anew each time costs more than painting the caret.
class CachedGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit CachedGroupBox(const QString& title, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // What the style's drawing depends on; m_painted shows m_look.
  struct Look {
    const QStyle* style = nullptr;
    QStyle::State state;
    QSize size;
    qreal ratio = 0;
    qint64 palette = 0;
    QFont font;
    QString text;
    bool operator==(const Look&) const = default;
  };
  QPixmap m_painted;
  Look m_look;
};
