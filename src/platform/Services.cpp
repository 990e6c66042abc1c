#include "Services.h"

#include <QGuiApplication>

#include "QtDialogs.h"
#include "QtTrayIcon.h"
#include "X11Screen.h"
#include "X11WindowLayer.h"

namespace {

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

DesktopServices::DesktopServices()
    : m_tray(std::make_unique<QtTrayIcon>()),
      m_messageBox(std::make_unique<QtMessageBox>()),
      m_clipboard(std::make_unique<QtClipboard>()),
      m_shell(std::make_unique<QtShell>()),
      m_dialogs(std::make_unique<QtDialogRunner>()) {
  if (xcb_connection_t* connection = x11Connection()) {
    m_windowLayer = std::make_unique<X11WindowLayer>(connection);
    m_screen = std::make_unique<X11Screen>(connection);
  } else {
    m_windowLayer = std::make_unique<NoWindowLayer>();
  }
}

DesktopServices::~DesktopServices() = default;
