#pragma once
// Whether the program runs on an X server, and which kind: the loader's questions about X11.

struct xcb_connection_t;

// Qt's connection to the X server, or none when Qt does not run on X11.
[[nodiscard]] xcb_connection_t* qtX11Connection();

// Whether the X server is Xwayland, which is rootless and answers no read of the root window:
// its XWAYLAND extension (Xwayland 24), or else its RandR outputs' names (Xwayland 22).
[[nodiscard]] bool isXwayland();
// Whether the X server on the connection has the XWAYLAND extension.
[[nodiscard]] bool hasXwaylandExtension(xcb_connection_t* connection);
