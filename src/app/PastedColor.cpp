#include "app/PastedColor.h"

#include "color/CssColorReader.h"
#include "color/NamedColors.h"

std::optional<ColorValue> pastedColor(QStringView text) {
  if (const std::optional<ColorValue> read = readCssColor(text)) return read;
  const QStringView name = text.trimmed();
  for (const NamedColor& named : namedColors())
    if (name.compare(named.name, Qt::CaseInsensitive) == 0) return named.color;
  return std::nullopt;
}
