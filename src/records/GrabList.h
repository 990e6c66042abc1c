#pragma once
// The screen picker's grab list: its entries, its text form and the palettes it is saved as, as
// pure functions.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "color/PaletteFiles.h"

// "X:" x ";Y:" y ";Dec:" dec ";Hex:" hex ";R:" r ";G:" g ";B:" b, the field texts unchanged.
QString grabEntry(QPoint at, const QString& dec, const QString& hex, const QString& red,
                  const QString& green, const QString& blue);

// The saved grab list: "(1) entry", "(2) entry", ..., each line ending in CR LF.
QString grabListText(const QStringList& entries);

// The forms the grab list is saved in, in the order of the save dialog's file types.
enum class GrabListForm { Text, Gimp, Css, Json };

// The save dialog's filter: the text list first, then the palettes.
QString grabListFilter();

// Where the list goes and in which form: a name that ends in one of the four extensions (any
// case) in that one's form, any other in the chosen file type's, with its extension added.
struct GrabListTarget {
  QString path;
  GrabListForm form;
};
GrabListTarget grabListTarget(const QString& typed, int filterIndex);

// The bytes of a palette file (not the text form, which is saved in the locale's character set);
// a GIMP palette is named after the file. Entries without a colour (an unreadable screen) have
// no place in a palette.
QByteArray paletteFileBytes(GrabListForm form, const QList<PaletteEntry>& entries,
                            const QString& path);
