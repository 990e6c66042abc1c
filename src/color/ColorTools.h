#pragma once
// The main window's colour tools: the web-safe list, the random colour, the colour dialog and
// the live inverted colour with its grey value. Those that set a colour write the component
// fields and leave the rest to the update chain; the inversion only reads them.

#include <QObject>
#include <cstdint>
#include <functional>

#include "color/ColorToolMath.h"

class ThreeValueCheckBox;
class ColorFields;
class WindowDialogs;
class QLabel;
class SwatchLabel;
class QComboBox;

class ColorTools : public QObject {
  Q_OBJECT
 public:
  struct Controls {
    ThreeValueCheckBox* invertCheck;  // show the inverted colour
    SwatchLabel* invertedSwatch;      // the inverted colour
    QLabel* greyValue;                // the grey value of the inverted colour
    QComboBox* webSafeColors;
  };
  using Clock = std::function<std::uint64_t()>;

  // Fills webSafeColors with the web-safe colours. clock seeds randomColor; the system clock by
  // default.
  ColorTools(ColorFields& fields, const Controls& controls, WindowDialogs& dialog,
             QObject* parent = nullptr, Clock clock = {});

  void applyWebSafeColor();
  // Shows the inverted colour (only while the check box is checked; unchecked, the last one
  // stays) and its grey value. Runs whenever a component text or the check box changes.
  void refreshInversion();
  void randomColor();
  void colorDialog();

 private:
  ColorFields& m_fields;
  Controls m_c;
  WindowDialogs& m_dialog;
  Clock m_clock;
  Randomizer m_random;
};
