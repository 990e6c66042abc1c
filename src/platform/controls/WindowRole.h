#pragma once
// What a screen reader hears a window of the program as. Qt reports a plain QWidget as a
// "filler", so the program's own windows, which are plain QWidgets, say what they are here.

#include <QAccessible>
#include <QString>

// Widgets of the class className (its metaObject's name) report role while they are a window,
// and a grouping while they sit inside another window (as the picker does over the still).
void reportWindowRole(const QString& className, QAccessible::Role role);
