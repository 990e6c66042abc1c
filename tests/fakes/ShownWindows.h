#pragma once
// The program's windows of one kind that are on the screen now, as the user sees them.

#include <QApplication>
#include <QList>
#include <QWidget>

template <typename T>
QList<T*> shownWindows() {
  QList<T*> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) windows << t;
  return windows;
}
