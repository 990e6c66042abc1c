#pragma once
// The main window's colour area and the update chain that keeps it in step.
//
// The current colour has no storage of its own: it is the three component texts, the three
// scroll bar positions, the decimal and hexadecimal texts and the swatch together. Every way of
// setting a colour writes the component texts (through FillRgbFromColorCode or
// FillRgbFromColorValue); the change notifications then run the chain synchronously:
//
//   Text1(i) changed -> Cha(i) moves -> Text1(i) rewritten, swatch painted, Text2 recomputed
//   Text2 changed -> Text1(3), the hexadecimal text, recomputed
//
// There is no other guard against re-entry: the chain ends because its second pass reproduces
// the values already there, and assigning an unchanged text or position raises nothing.

#include <QObject>
#include <QPushButton>
#include <array>

#include "ColorCode.h"
#include "Controls.h"

class ColorFields : public QObject {
  Q_OBJECT
 public:
  struct Controls {
    std::array<TextBox*, 4> Text1;  // red, green, blue texts; 3 is the hexadecimal text
    std::array<HScrollBar*, 3> Cha;
    TextBox* Text2;  // the decimal text
    Label* Label1;   // the swatch
    QPushButton* Command1;
    QPushButton* Command2;
  };

  // Connects the chain to the controls, which stay owned by their window.
  explicit ColorFields(const Controls& controls, QObject* parent = nullptr);

  // Both write the component texts only, and nothing at all for a negative colour.
  void FillRgbFromColorCode(ColorCode code);
  void FillRgbFromColorValue(ColorValue value);
  void DisableConvertButtons();

  [[nodiscard]] const Controls& controls() const { return m_c; }

 private:
  void Text1_Change(int index);
  void Cha_Change(int index);
  void Text2_Change();

  Controls m_c;
};
