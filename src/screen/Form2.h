#pragma once
// The screen colour picker: a small always-on-top window that polls the screen under the pointer
// ten times a second, whichever window has the focus.
//
// Each poll (Timer1_Timer) reads the pointer and the pixel under it into the Dec, Hex, X, Y, R, G
// and B fields and the swatch, tests F2 (append a grab entry to Combo1) and then Esc (close), and
// refreshes the magnifier from a capture of just the clipped square. Every change of the Dec field,
// typed ones included, hands the colour to the main window through FillRgbFromColorValue, so the
// hidden main window always holds the last colour hovered. Alt+S saves the numbered grab list.

#include <QWidget>
#include <array>

#include "CommonDialog.h"
#include "Controls.h"
#include "ImageBox.h"

class ColorFields;
class DialogRunner;
class MessageBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSlider;
class QTimer;
class Screen;
class WindowLayer;

class Form2 : public QWidget {
  Q_OBJECT
 public:
  Form2(Screen& screen, ColorFields& mainFields, WindowLayer& layer, DialogRunner& dialogs,
        MessageBox& messageBox);

  // One poll of the screen.
  void Timer1_Timer();
  void Command1_Click();

  QGroupBox* Frame1;
  std::array<Label*, 7> Label1;
  std::array<TextBox*, 7> Text1;  // Dec, Hex, X, Y, R, G, B
  Label* Label2;                  // the swatch
  ImageBox* Image1;               // the magnifier
  QSlider* Slider1;               // the zoom, 1 to 5
  std::array<Label*, 5> Label4;
  QComboBox* Combo1;  // the grab list
  QPushButton* Command1;
  QTimer* Timer1;
  CommonDialog CommonDialog1;

 Q_SIGNALS:
  // The window has closed; the main window shows again.
  void unloaded();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Text1_Change(int index);
  void ShowPickerColor(std::int32_t n);

  Screen& m_screen;
  ColorFields& m_mainFields;
  WindowLayer& m_layer;
  MessageBox& m_messageBox;
};
