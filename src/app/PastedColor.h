#pragma once
// A colour pasted from the clipboard: any notation the CSS reader takes ("#rgb", "#rrggbb",
// rgb(), hsl(), oklch(), lab() ...) or one of CSS's named colours, spaces around it aside.

#include <QStringView>
#include <optional>

#include "color/ColorCode.h"

// The colour, or nothing when the text holds none.
[[nodiscard]] std::optional<ColorValue> pastedColor(QStringView text);
