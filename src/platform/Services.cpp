#include "Services.h"

#include <QGuiApplication>

#include "QtTrayIcon.h"
#include "X11WindowLayer.h"

namespace {

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

DesktopServices::DesktopServices() : m_tray(std::make_unique<QtTrayIcon>()) {
  if (xcb_connection_t* connection = X11Connection())
    m_windowLayer = std::make_unique<X11WindowLayer>(connection);
  else
    m_windowLayer = std::make_unique<NoWindowLayer>();
}

DesktopServices::~DesktopServices() = default;
