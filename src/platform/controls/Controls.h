#pragma once
// The standard controls of Tintora's windows. The colour fields keep each other in step through
// change notifications with exact rules: a notification is raised synchronously inside the
// assignment that causes it, for the program's changes and the user's alike, and only when the
// text or position really changes. Qt's own signals already behave so; these classes add what
// differs: a length limit that holds for typing only, scroll bars that count a drag once, on
// release, and that move the right way on Left and Right, labels that show a background colour,
// and group boxes that keep their painting.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

class TextBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit TextBox(QWidget* parent = nullptr);

  // Limits the length that typing, pasting or dropping can give the text. The program may set
  // longer texts, and the user may then shorten them.
  void setTypedLimit(int characters);

  // Hides QLineEdit::setText so that the program's texts are never cut by the typed limit. Outside
  // the focused field, a written text shows from its start.
  void setText(const QString& text);

 Q_SIGNALS:
  void changed();

 private:
  friend class TypedLimit;
  int m_typedLimit = 0;
  bool m_programWrite = false;
  QString m_lastText;
};

// A horizontal scroll bar. Tracking is off, so a drag of the thumb changes the value once, when it
// is released; arrows, track clicks and keys change it at once.
class HScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit HScrollBar(QWidget* parent = nullptr);

 Q_SIGNALS:
  void changed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A label with a background colour, as the colour swatches are; none until one is set.
class Label : public QLabel {
  Q_OBJECT
 public:
  explicit Label(const QString& caption = {}, QWidget* parent = nullptr);

  void setBackColor(const QColor& color);
  // Integer colours have two byte orders in this program; a QColor has one.
  void setBackColor(QRgb) = delete;
  [[nodiscard]] QColor backColor() const { return m_backColor; }

 private:
  QColor m_backColor;
};

// A check box with the values 0 (unchecked), 1 (checked) and 2 (greyed). Only the program sets
// the greyed state; a click toggles between checked and unchecked.
class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

  void setValue(int value);
  [[nodiscard]] int value() const;

 protected:
  void nextCheckState() override;
};

// A group box that keeps its painted frame and title and copies them when asked to paint again.
// The caret blinking in a field on it repaints the group box beneath the caret twice a second,
// and drawing the frame and title anew each time costs more than painting the caret.
class GroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit GroupBox(const QString& title, QWidget* parent = nullptr);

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
