#pragma once
// The two keys that the screen picker watches whichever window has the focus: F2 grabs the colour
// under the pointer, Esc closes the picker.

enum class PickerKey { F2, Escape };
