#pragma once
// The main window's colour tools: the web-safe list, the random colour, the colour dialog and
// the live inverted colour with its grey value. Those that set a colour write the component
// fields and leave the rest to the update chain; the inversion only reads them.

#include <QObject>
#include <cstdint>
#include <functional>

#include "ColorToolMath.h"

class CheckBox;
class ColorFields;
class CommonDialog;
class Label;
class QComboBox;

class ColorTools : public QObject {
  Q_OBJECT
 public:
  struct Controls {
    CheckBox* Check1;  // show the inverted colour
    Label* Label3;     // the inverted colour
    Label* Grey;       // Label2(6), the grey value
    QComboBox* Combo1;
  };
  using Clock = std::function<std::uint64_t()>;

  // Fills Combo1 with the web-safe colours. clock seeds Rand; the system clock by default.
  ColorTools(ColorFields& fields, const Controls& controls, CommonDialog& dialog,
             QObject* parent = nullptr, Clock clock = {});

  void Combo1_Click();
  void Timer2_Timer();
  void Rand_Click();
  void Color_Click();

 private:
  ColorFields& m_fields;
  Controls m_c;
  CommonDialog& m_dialog;
  Clock m_clock;
  Randomizer m_random;
};
