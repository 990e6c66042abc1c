#pragma once
// WCAG 2.x contrast between two colours: each colour's relative luminance, their ratio
// (L1 + 0.05) / (L2 + 0.05) from 1:1 to 21:1, and the pass marks for text.
//
// WCAG 2.x linearises a component below 0.03928 by / 12.92, where sRGB (and CSS) switch at
// 0.04045. No 8-bit component lies between the two (10/255 = 0.0392 and 11/255 = 0.0431), so
// both give the same luminance here.

#include <QString>

#include "color/ColorCode.h"

// 0 for black to 1 for white: 0.2126 R + 0.7152 G + 0.0722 B of the linear components.
double relativeLuminance(ColorValue color);

// The lighter colour's luminance over the darker's, in either order.
double contrastRatio(ColorValue first, ColorValue second);

// The success marks for normal and for large text (18 pt, or 14 pt bold), judged on the ratio
// as it is: WCAG allows no rounding, so 4.499:1 fails a 4.5:1 mark.
struct ContrastMarks {
  bool normalAA;   // 4.5:1
  bool normalAAA;  // 7:1
  bool largeAA;    // 3:1
  bool largeAAA;   // 4.5:1
};
ContrastMarks contrastMarks(double ratio);

// The ratio for display, cut (not rounded) to two decimals: "4.47:1", "21:1". Cutting keeps the
// text from ever reaching a mark that the ratio misses: 4.4999 shows as 4.49, not 4.50.
QString contrastRatioText(double ratio);
