#pragma once
// The toolbar in one table: its three bands' buttons in order, each with its picture, its tooltip
// and the menu item whose command it runs. The buttons have no commands of their own, so a
// toolbar click and the menu item do the very same thing.

#include <span>

struct ToolbarButton {
  int band;                  // 0 file, 1 colour, 2 help
  const char16_t* key;       // the button's object name
  int picture;               // resources/icons/toolbar/NN.png
  const char* tooltip;       // untranslated, in the context MainWindow
  const char16_t* menuItem;  // the object name of the menu item that the button runs
};

[[nodiscard]] std::span<const ToolbarButton> toolbarButtons();
