#pragma once
// The colour spaces beside 8-bit sRGB that the colour's forms show, each there and back, as CSS
// Color 4's published sample conversion code computes them (its double-precision matrices, its
// extended sRGB transfer function, its D50 white and Bradford adaptation). Going back ends in
// sRGB components of 0 to 1, which srgbColorValue rounds to 8 bits.
//
// The forward conversions take a ColorValue, so a colour in the other byte order cannot reach
// them.

#include <array>

#include "color/ColorCode.h"

// Three components; what they mean is in each function's name.
using ColorTriple = std::array<double, 3>;

// sRGB's transfer function, extended to negative values by symmetry: an encoded component of 0
// to 1 to linear light and back.
double linearOfEncoded(double encoded);
double encodedOfLinear(double linear);

// The components of a colour as 0 to 1.
ColorTriple encodedSrgbOf(ColorValue color);
// Encoded sRGB components to 8 bits: scaled to 0 to 255, clamped, rounded halves to even. A
// component that is not a number reads as 0.
ColorValue srgbColorValue(const ColorTriple& encoded);

// Hue in degrees [0, 360), saturation and lightness in percent. A grey has hue 0 (CSS leaves it
// undefined; 0 is what it reads as).
ColorTriple hslOf(ColorValue color);
ColorTriple encodedSrgbOfHsl(const ColorTriple& hsl);

// Hue in degrees [0, 360), saturation and value in percent; a grey has hue 0.
ColorTriple hsvOf(ColorValue color);
ColorTriple encodedSrgbOfHsv(const ColorTriple& hsv);

// CIE XYZ relative to D65, from linear sRGB and back.
ColorTriple xyzD65OfLinearSrgb(const ColorTriple& linear);
ColorTriple linearSrgbOfXyzD65(const ColorTriple& xyz);

// OKLab (lightness 0 to 1, a, b) from XYZ relative to D65 and back.
ColorTriple oklabOfXyzD65(const ColorTriple& xyz);
ColorTriple xyzD65OfOklab(const ColorTriple& oklab);

ColorTriple oklabOf(ColorValue color);
// Lightness 0 to 1, chroma, hue in degrees [0, 360).
ColorTriple oklchOf(ColorValue color);
ColorTriple encodedSrgbOfOklab(const ColorTriple& oklab);
ColorTriple encodedSrgbOfOklch(const ColorTriple& oklch);

// CIE Lab relative to D50 (lightness 0 to 100), the sRGB colour's D65 XYZ adapted by Bradford.
ColorTriple labOf(ColorValue color);
ColorTriple encodedSrgbOfLab(const ColorTriple& lab);

// Naive CMYK in percent (cyan, magenta, yellow, black), without any press profile: black is
// 1 - max(r, g, b), the others what remains of 1 - r, 1 - g, 1 - b. Black has no other ink.
std::array<double, 4> cmykOf(ColorValue color);
ColorTriple encodedSrgbOfCmyk(const std::array<double, 4>& cmyk);
