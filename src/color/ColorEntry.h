#pragma once
// Colour entry: a typed decimal or hexadecimal code turned back into components. Typing into the
// two code fields changes no component; each direction is an explicit button, armed by its menu
// command (enterDecimal for the decimal field, enterHex for the hexadecimal one), which also makes
// it the button that Enter presses.

#include <QObject>

class ColorFields;
class DefaultButton;
class MessageBox;
class QWidget;

class ColorEntry : public QObject {
  Q_OBJECT
 public:
  ColorEntry(ColorFields& fields, DefaultButton& defaultButton, MessageBox& messageBox,
             QWidget* owner);

  void enterDecimal();
  void enterHex();
  void convertDecimal();
  void convertHex();

 private:
  ColorFields& m_fields;
  DefaultButton& m_defaultButton;
  MessageBox& m_messageBox;
  QWidget* m_owner;
};
