#pragma once
// The main window's colour area and the update chain that keeps it in step.
//
// The current colour has no storage of its own: it is the three component texts, the three
// scroll bar positions, the decimal and hexadecimal texts and the swatch together. Every way of
// setting a colour writes the component texts (through fillFromColorCode or fillFromColorValue);
// the change notifications then run the chain synchronously:
//
//   component text i changed -> its bar moves -> the text rewritten, swatch painted, decimal
//   text recomputed from the three component texts
//   decimal text changed -> hexadecimal text recomputed
//
// There is no other guard against re-entry: the chain ends because its second pass reproduces
// the values already there, and assigning an unchanged text or position raises nothing.

#include <QObject>
#include <QPushButton>
#include <array>

#include "color/ColorCode.h"
#include "platform/controls/Controls.h"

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

  // Plain controls in owner, for fields that no window lays out (a pick from the command line).
  static Controls makeControls(QWidget& owner);

  // Connects the chain to the controls, which stay owned by their window.
  explicit ColorFields(const Controls& controls, QObject* parent = nullptr);

  // Both write the component texts only, and nothing at all for a negative colour.
  void fillFromColorCode(ColorCode code);
  void fillFromColorValue(ColorValue value);
  void disableConvertButtons();

  // The texts as they stand, valid or not. Components are indexed red 0, green 1, blue 2; a
  // write runs the update chain as a typed text would.
  [[nodiscard]] QString componentTextAt(int index) const;
  void setComponentTextAt(int index, const QString& text);
  [[nodiscard]] QString decimalText() const;
  void setDecimalText(const QString& text);
  [[nodiscard]] QString hexText() const;
  // The colour the bars stand at, which the swatch shows: whole components whatever the texts
  // hold while they are typed.
  [[nodiscard]] ColorValue barColor() const;
  // Paints the swatch alone; the texts stay as they are.
  void paintSwatch(const QColor& color);
  // Empties every text, and leaves the swatch white.
  void clear();

 Q_SIGNALS:
  // A component text changed, and the update chain has run for it.
  void componentTextChanged(int index);

 private:
  // The typed entry of codes works on the fields themselves: their focus, their buttons.
  friend class ColorEntry;

  void onComponentText(int index);
  void componentBarChanged(int index);
  void decimalTextChanged();
  // An empty hexadecimal text has nothing to convert.
  void disableHexButtonIfEmpty();

  Controls m_c;
};
