#pragma once
// The two keys that the screen picker watches whichever window has the focus: F2 grabs the colour
// under the pointer, Esc closes the picker.

#include <QtCore/qnamespace.h>

enum class PickerKey { F2, Escape };

// Qt's name for the key.
constexpr Qt::Key qtKeyOf(PickerKey key) {
  return key == PickerKey::F2 ? Qt::Key_F2 : Qt::Key_Escape;
}
