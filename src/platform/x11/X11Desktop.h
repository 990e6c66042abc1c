#pragma once
// Whether the program runs on an X server, and which kind: the loader's questions about X11.

#include <QStringList>

struct xcb_connection_t;

// Qt's connection to the X server, or none when Qt does not run on X11.
[[nodiscard]] xcb_connection_t* qtX11Connection();

// Whether the X server is Xwayland, which is rootless and answers no read of the root window:
// its XWAYLAND extension (Xwayland 23.1 on), or else its RandR outputs' names (before 23.1).
[[nodiscard]] bool isXwayland();
// The two tests, on any connection and for any names.
[[nodiscard]] bool hasXwaylandExtension(xcb_connection_t* connection);
[[nodiscard]] bool hasXwaylandOutputNames(const QStringList& outputs);
