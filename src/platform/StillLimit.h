#pragma once
// How large a still of the whole desktop that a back end reads may be, before it allocates it.

#include <QtGlobal>

// The bytes that a still of the whole desktop takes: the box around all screens, in the pixels of
// the densest, and never less than three 8K screens side by side, for a desktop whose screens Qt
// counts in fewer pixels than the desktop's still has, or does not know at all.
[[nodiscard]] qint64 desktopStillByteLimit();
