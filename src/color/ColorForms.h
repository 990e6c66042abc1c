#pragma once
// The text forms in which a colour can be copied, from its 8 bits per channel. Every form that
// CSS Color 4 can read (rgb, hsl, oklch, lab) reads back to the very same colour: each number
// has the fewest decimals that keep that true for all 16,777,216 colours, found by trying fewer
// over all of them. Trailing zeros after the point are dropped ("100%", not "100.0%"), a
// negative zero shows as 0, and a hue that rounds to 360 shows as 0.
//
// The examples below are all the colour #123456.

#include <QString>
#include <QStringView>
#include <span>

#include "color/ColorCode.h"

// "rgb(18, 52, 86)": the comma form every CSS reader knows.
QString rgbCommaText(ColorValue color);
// "rgb(18 52 86)": the modern CSS form.
QString rgbSpaceText(ColorValue color);

// "hsl(210 65.4% 20.4%)": hue in degrees, saturation and lightness in percent, one decimal each.
QString hslText(ColorValue color);

// "oklch(31.92% 0.07245 251.17)": lightness in percent with two decimals, chroma with five, hue in
// degrees with two. When the chroma shows as 0 the hue is meaningless and shows as 0, which every
// CSS reader takes (CSS would also take "none").
QString oklchText(ColorValue color);

// "lab(20.68% -2.28 -24.59)": CIE Lab relative to D50 (CSS's lab()), lightness in percent, two
// decimals each.
QString labText(ColorValue color);

// "hsv(210 79.1% 33.7%)": not CSS, written as hsl() is; one decimal each reads back exactly too.
QString hsvText(ColorValue color);

// "cmyk(79.1% 39.5% 0% 66.3%)": naive CMYK as colour pickers give it, not a print profile; one
// decimal each reads back exactly.
QString cmykText(ColorValue color);

// "0x123456": a C-style integer literal, in the program's upper-case hex digits.
QString prefixedHexText(ColorValue color);
// "#123456" and "123456": the two hex forms the main window copies, as it writes them.
QString webHexText(ColorValue color);
QString plainHexText(ColorValue color);
// "1193046": the colour code as a decimal number.
QString decimalNumberText(ColorValue color);

// A form of the user's own, in which placeholders stand for the components:
//   {r} {g} {b}       decimal, 0 to 255               ("18", "52", "86")
//   {rx} {gx} {bx}    two lower-case hex digits       ("12", "34", "56"; "ab" for 171)
//   {RX} {GX} {BX}    two upper-case hex digits       ("AB" for 171)
//   {hex} {HEX}       all six hex digits, lower or upper case ("12abef", "12ABEF")
// "{{" and "}}" write a lone brace; any other brace, and any unknown placeholder, stays as typed.
// The text is read once from start to end, and each placeholder writes at most twice its own
// length, so no pattern can grow without bound.
QString templateText(QStringView pattern, ColorValue color);

// A number with at most the given decimals (0 to 20), its trailing zeros dropped and never "-0":
// 20.4, 100, 0.0717; halves of the exact binary value go to even. Written with a full stop
// whatever the locale; a number that is not finite writes as 0.
QString decimalsText(double value, int decimals);

// A form of the colour as the program offers it, to copy (the copy menu, the colour window) or to
// print (tintora --pick --format). Captions are translated where they are shown, in the context
// named; a null member means that the place does not offer the form.
struct ColorForm {
  const char16_t* formatName;  // the --pick --format word
  const char* menuItem;        // the copy menu item's object name
  const char* menuCaption;     // its caption there, in context "MainWindow"
  const char* windowCaption;   // the colour window's caption, in context "ColorWindow"
  QString (*text)(ColorValue);
};

// Every form, in the order each place lists its own.
std::span<const ColorForm> colorForms();
