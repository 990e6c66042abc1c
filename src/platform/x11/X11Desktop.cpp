#include "platform/x11/X11Desktop.h"

#include <QGuiApplication>
#include <QScreen>

xcb_connection_t* qtX11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

bool isXwayland() {
  // Xwayland names its RandR outputs XWAYLAND0, XWAYLAND1, ...
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->name().startsWith(QLatin1String("XWAYLAND"))) return true;
  return false;
}
