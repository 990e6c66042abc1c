#pragma once
// Reading a colour written in CSS Color 4's numeric notations back to 8 bits per channel, as a
// pasted colour will be read: "#123" and "#123456" (a fourth or seventh and eighth digit are
// alpha, read and dropped), rgb() and rgba(), hsl() and hsla(), lab(), oklab() and oklch().
// Function names match in any letter case; components may be separated by spaces or by commas,
// may be "none" (0), and may carry an alpha after "/" (or a fourth comma), which is read and
// dropped. Numbers and percentages scale as CSS scales them (rgb 100% = 255, lab a/b 100% = 125,
// oklab/oklch a/b/chroma 100% = 0.4); hues take deg, grad, rad and turn.
//
// Conversions are CSS's own (ColorSpaces.h); a colour beyond sRGB is clamped per channel, with no
// gamut mapping, and each channel is rounded halves to even.

#include <QStringView>
#include <optional>

#include "color/ColorCode.h"

// The colour, or nothing when the text is not one of these notations (spaces around it aside),
// or longer than 256 characters.
std::optional<ColorValue> readCssColor(QStringView text);
