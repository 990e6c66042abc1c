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

// The visible widgets of one kind inside the shown windows of another, such as the picker in a
// still's window.
template <typename Window, typename T>
QList<T*> shownInside() {
  QList<T*> found;
  for (const Window* window : shownWindows<Window>())
    for (T* t : window->template findChildren<T*>())
      if (t->isVisible()) found << t;
  return found;
}
