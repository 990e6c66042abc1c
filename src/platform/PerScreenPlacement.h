#pragma once
// Puts a window at a place of the desktop where the desktop places every new window itself and a
// client cannot move it (sway puts each on the focused screen): the live picker's windows, one
// over each of several screens.

#include <QPoint>

class QWindow;

class PerScreenPlacement {
 public:
  virtual ~PerScreenPlacement() = default;
  // Once the shown window is on the desktop, moves it so that its top left lies at `at`, in the
  // desktop's logical coordinates. False when the desktop cannot be asked at all.
  virtual bool place(QWindow& window, QPoint at) = 0;
};
