#pragma once
// The main window's colour area, a view of the current colour (CurrentColor): the three component
// texts and scroll bars, the decimal and hexadecimal codes and the swatch show it, and what the
// user types or drags there goes to it, whose update chain then writes the other parts back. The
// convert buttons are the typed entry's (ColorEntry).

#include <QObject>
#include <QPushButton>
#include <array>

#include "platform/controls/Controls.h"

class CurrentColor;

class ColorFields : public QObject {
  Q_OBJECT
 public:
  struct Controls {
    std::array<TypedLimitEdit*, 3> componentTexts;  // red, green, blue
    std::array<ReleaseScrollBar*, 3> componentBars;
    TypedLimitEdit* decimalText;  // the colour code in decimal, "000000" to "16777215"
    TypedLimitEdit* hexText;      // the colour code in hexadecimal, RRGGBB
    SwatchLabel* swatch;
    QPushButton* convertDecimalButton;
    QPushButton* convertHexButton;
  };

  // Plain controls in owner, for fields that no window lays out.
  static Controls makeControls(QWidget& owner);

  // Shows color in the controls, which stay owned by their window, from now on.
  ColorFields(CurrentColor& color, const Controls& controls, QObject* parent = nullptr);

  [[nodiscard]] CurrentColor& color() { return m_color; }
  void disableConvertButtons();

 private:
  // The typed entry of codes works on the fields themselves: their focus, their buttons.
  friend class ColorEntry;

  // An empty hexadecimal text has nothing to convert.
  void disableHexButtonIfEmpty();

  CurrentColor& m_color;
  Controls m_c;
};
