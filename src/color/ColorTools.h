#pragma once
// The main window's colour tools: the web-safe list, the random colour, the colour dialog and
// the live inverted colour with its grey value. Those that set a colour write the component
// texts of the current colour and leave the rest to its update chain; the inversion only reads
// them. The tools hold no control: a window binds its own to them (bindControls).

#include <QColor>
#include <QObject>
#include <cstdint>
#include <functional>

#include "color/ColorToolMath.h"

class ColorFields;
class ThreeValueCheckBox;
class CurrentColor;
class WindowDialogs;
class QLabel;
class SwatchLabel;
class QComboBox;

class ColorTools : public QObject {
  Q_OBJECT
 public:
  using Clock = std::function<std::uint64_t()>;

  // clock seeds randomColor; the system clock by default.
  ColorTools(CurrentColor& color, WindowDialogs& dialog, QObject* parent = nullptr,
             Clock clock = {});

  // A web-safe list entry as webSafeColorTexts() writes it, "RRR, GGG, BBB", or as typed: three
  // numbers between commas or spaces, or else three characters a component with one between.
  void applyWebSafeColor(const QString& entry);
  // 0 unchecked, 1 checked (the inversion shows), 2 greyed. The inversion shows it at its next
  // refresh.
  void setInvertOption(int option) { m_invertOption = option; }
  [[nodiscard]] int invertOption() const { return m_invertOption; }
  // Shows the inverted colour (only while the invert option is 1; otherwise the last one stays)
  // and its grey value. Runs whenever a component text or the invert option changes.
  void refreshInversion();
  void randomColor();
  void colorDialog();

 Q_SIGNALS:
  void invertedColorShown(const QColor& color);
  void greyValueShown(const QString& text);
  // The colour dialog has given the current colour; a cancelled one gives nothing.
  void dialogColorTaken();

 private:
  CurrentColor& m_color;
  WindowDialogs& m_dialog;
  Clock m_clock;
  Randomizer m_random;
  int m_invertOption = 0;
};

// A window's controls for the tools, which stay the window's own.
struct ColorToolControls {
  ThreeValueCheckBox* invertCheck;  // the invert option
  SwatchLabel* invertedSwatch;      // the inverted colour
  QLabel* greyValue;                // the grey value of the inverted colour
  QComboBox* webSafeColors;         // filled with the web-safe colours, its caption kept
};

// Binds the controls to the tools: the list's activated entry is applied, the check box sets the
// invert option (a toggle refreshes the inversion), the swatch and the label show the inversion,
// and the colour dialog's colour disables the fields' convert buttons.
void bindControls(ColorTools& tools, const ColorToolControls& controls, ColorFields& fields);
