#pragma once
// CSS Color 4's 148 named colours, and the one nearest a colour by OKLab distance (straight-line
// distance in OKLab, whose lightness and axes are made to match how far apart colours look).
//
// Seven values have two spellings (aqua and cyan, fuchsia and magenta, and the five greys that
// are also written grey). The list is alphabetical, and a colour's name is always the first of
// its spellings in it: aqua, fuchsia, darkgray, darkslategray, dimgray, gray, lightgray,
// lightslategray, slategray.

#include <QStringView>
#include <span>

#include "color/ColorCode.h"

struct NamedColor {
  QStringView name;
  ColorValue color = ColorValue::none();
};

// All 148, in alphabetical order.
std::span<const NamedColor> namedColors();

struct NearestNamedColor {
  NamedColor named;
  bool exact;       // the colour is the named one
  double distance;  // in OKLab, 0 when exact
};

// The named colour nearest the colour; between names equally near, the first in the list.
NearestNamedColor nearestNamedColor(ColorValue color);
