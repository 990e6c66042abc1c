#pragma once
// The window that a portal's dialog belongs to, in the form of the portal's parent_window:
// "x11:" and the window's XID in hexadecimal on an X server (Xwayland too), empty where the
// window has no handle that the desktop can name (a native Wayland window: Qt exports none through
// its public interfaces), or where there is no window shown.

#include <QString>

class QWindow;

[[nodiscard]] QString portalParentWindow(QWindow* window);
