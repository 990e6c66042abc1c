// Tells what the loader makes of the X server on $DISPLAY, through Qt's own connection to it:
//
//   x11_kind
//     prints "xwayland" or "x11" on the first line, then whether the server has the XWAYLAND
//     extension ("extension" or "no extension") and the screens' names, one a line.
//
// Exit status: 0, or 1 without an X connection.

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "platform/x11/X11Desktop.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  xcb_connection_t* connection = qtX11Connection();
  if (!connection) {
    std::fputs("no X connection\n", stderr);
    return 1;
  }
  std::printf("%s\n%s\n", isXwayland() ? "xwayland" : "x11",
              hasXwaylandExtension(connection) ? "extension" : "no extension");
  for (const QScreen* screen : QGuiApplication::screens())
    std::printf("%s\n", qPrintable(screen->name()));
  return 0;
}
