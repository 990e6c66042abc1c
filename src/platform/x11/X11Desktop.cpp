#include "platform/x11/X11Desktop.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Xwayland 22 names every RandR output XWAYLAND0, XWAYLAND1, ...
bool hasXwaylandOutputNames(const QStringList& outputs) {
  return std::any_of(outputs.begin(), outputs.end(), [](const QString& name) {
    return name.startsWith(QLatin1String("XWAYLAND"));
  });
}

}  // namespace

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

bool isXwayland() {
  xcb_connection_t* connection = qtX11Connection();
  if (!connection) return false;
  // Xwayland 24 carries an extension of its own, and names its RandR outputs after the
  // compositor's (HEADLESS-1, Meta-0); Xwayland 22 has no such extension, and names of its own.
  if (hasXwaylandExtension(connection)) return true;
  QStringList outputs;
  for (const QScreen* screen : QGuiApplication::screens()) outputs << screen->name();
  return hasXwaylandOutputNames(outputs);
}
