#pragma once
// The current colour: the three component texts as they were written or typed, the whole
// components they stand for, and the decimal and hexadecimal codes and the swatch colour that
// follow them. Views show it and hand it what the user types; nothing else holds the colour.
//
// A change of a component text runs the update chain synchronously, as it always has:
//
//   component text i changed -> component i set from its number (a text from 256 up becomes
//   "255") -> if component i changed: the text rewritten as the component, the swatch set from
//   the components, the decimal code recomputed from the three component texts
//   decimal code changed -> hexadecimal code recomputed (up to 16777215)
//
// A text that is no number, or a negative one, is kept as it is and moves no component. The chain
// ends because its second pass reproduces the values already there.
//
// Each text has two writers: set* is the program's write, which every view shows (changed or
// not, as a written field shows its text from the start); edit* is a view's own change, which
// that view already shows and the others take. Both run the chain only for a changed value.

#include <QColor>
#include <QObject>
#include <QString>
#include <array>

#include "color/ColorCode.h"

class CurrentColor : public QObject {
  Q_OBJECT
 public:
  // Components are indexed red 0, green 1, blue 2. start: the components before any text is
  // written, the texts and codes empty and no swatch colour.
  explicit CurrentColor(QObject* parent = nullptr);
  CurrentColor(ColorValue start, QObject* parent);

  [[nodiscard]] QString componentText(int index) const { return m_texts[index]; }
  void setComponentText(int index, const QString& text);
  void editComponentText(int index, const QString& text);

  // The whole component, 0 to 255, as a scroll bar stands; a value beyond is taken as its end.
  [[nodiscard]] int component(int index) const { return m_components[index]; }
  void setComponent(int index, int value);
  // The colour of the components, which the swatch shows: whole components whatever the texts
  // hold while they are typed.
  [[nodiscard]] ColorValue value() const;

  [[nodiscard]] QString decimalText() const { return m_decimalText; }
  void setDecimalText(const QString& text);
  void editDecimalText(const QString& text);
  [[nodiscard]] QString hexText() const { return m_hexText; }
  void setHexText(const QString& text);
  void editHexText(const QString& text);

  // Invalid until a component first moves.
  [[nodiscard]] QColor swatchColor() const { return m_swatchColor; }
  // The swatch alone; the texts stay as they are.
  void paintSwatch(const QColor& color);

  // Both write the component texts only, and nothing at all for a negative colour.
  void fillFromColorCode(ColorCode code);
  void fillFromColorValue(ColorValue value);
  // Empties every text, and leaves the swatch white.
  void clear();

 Q_SIGNALS:
  // A component text changed, and the update chain has run for it.
  void componentTextChanged(int index);
  // A part was written, for the views: by the program or the chain (changed or not), or edited in
  // a view (typed), which already shows it.
  void componentTextWritten(int index, bool typed);
  void componentWritten(int index);
  void decimalTextWritten(bool typed);
  void hexTextWritten(bool typed);
  void swatchWritten();

 private:
  void componentTextChange(int index);
  void componentChange(int index);
  void decimalTextChange();

  std::array<QString, 3> m_texts;
  std::array<int, 3> m_components{};
  QString m_decimalText;
  QString m_hexText;
  QColor m_swatchColor;
};
