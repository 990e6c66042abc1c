#include "platform/x11/X11Desktop.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <cstring>

xcb_connection_t* qtX11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

bool hasXwaylandExtension(xcb_connection_t* connection) {
  if (!connection) return false;
  static constexpr char kName[] = "XWAYLAND";
  xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
      connection, xcb_query_extension(connection, std::strlen(kName), kName), nullptr);
  const bool present = reply && reply->present;
  std::free(reply);
  return present;
}

bool hasXwaylandOutputNames(const QStringList& outputs) {
  return std::any_of(outputs.begin(), outputs.end(), [](const QString& name) {
    return name.startsWith(QLatin1String("XWAYLAND"));
  });
}

bool isXwayland() {
  xcb_connection_t* connection = qtX11Connection();
  if (!connection) return false;
  // Xwayland 23.1 and later carry their own extension, and name their RandR outputs after the
  // compositor's (HEADLESS-1, Meta-0); the ones before have no extension, and name every output
  // XWAYLAND0, XWAYLAND1, ...
  if (hasXwaylandExtension(connection)) return true;
  QStringList outputs;
  for (const QScreen* screen : QGuiApplication::screens()) outputs << screen->name();
  return hasXwaylandOutputNames(outputs);
}
