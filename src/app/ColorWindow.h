#pragma once
// The colour window of the tools menu: the current colour in every form the program gives, each
// with a button that copies it; the nearest CSS named colour; and the WCAG contrast against white
// and against black, with the marks for normal and large text. It follows the current colour
// while it is open and is deleted when closed (its Close button, Esc), so that a closed one costs
// nothing.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "color/ColorCode.h"

class CurrentColor;
class ColorRecords;
class QLabel;
class QLineEdit;

class ColorWindow : public QWidget {
  Q_OBJECT
 public:
  // pattern: the user's copy template as it stands.
  ColorWindow(CurrentColor& color, ColorRecords& records, std::function<QString()> pattern,
              QWidget* owner);

  // The window's value texts, in their order, for what it shows.
  [[nodiscard]] QStringList valueTexts() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Row {
    QLineEdit* value;
    std::function<QString(ColorValue)> text;
  };
  void refresh();

  CurrentColor& m_color;
  ColorRecords& m_records;
  std::vector<Row> m_rows;
  QLabel* m_nearest;
  QLabel* m_onWhite;
  QLabel* m_onBlack;
  QTimer m_refresh;  // one refresh for the three components a fill writes
};
