#pragma once
// The grab list saved as a palette for other programs: a GIMP palette (.gpl), CSS custom
// properties (.css) and JSON (.json). Each text is the whole file in UTF-8, lines ending in LF.
// The example entry below is #123456 grabbed at (120, 45).

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>

#include "color/ColorCode.h"

// One grabbed colour and where it was grabbed.
struct PaletteEntry {
  QPoint position;
  ColorValue color;
};

// As GIMP writes a palette: "GIMP Palette", "Name: name" (on one line: line breaks become
// spaces), "Columns: 0" (GIMP lays the colours out to fit), a lone "#", then one line per colour,
// " 18  52  86\t#123456 (120, 45)": each component right-aligned in three places, a tab, and the
// colour's name, its hex and its position.
QByteArray gimpPaletteText(const QList<PaletteEntry>& entries, const QString& name);

// One custom property per colour, numbered from 1, with its position in a comment:
//   :root {
//     --color-1: #123456; /* 120, 45 */
//   }
QByteArray cssPaletteText(const QList<PaletteEntry>& entries);

// An array with one object per colour:
//   [{"b": 86, "g": 52, "hex": "#123456", "r": 18, "x": 120, "y": 45}]
// (keys in alphabetical order, indented as QJsonDocument indents).
QByteArray jsonPaletteText(const QList<PaletteEntry>& entries);
