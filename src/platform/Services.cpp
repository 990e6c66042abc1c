#include "Services.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>

#include "DesktopPortal.h"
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

bool canReadScreenLive() {
  if (qEnvironmentVariable("TINTORA_SCREEN") == u"portal") return false;
  if (!x11Connection()) return false;
  // Xwayland names its RandR outputs XWAYLAND0, XWAYLAND1, ...
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->name().startsWith(QLatin1String("XWAYLAND"))) return false;
  return true;
}

DesktopServices::DesktopServices()
    : m_tray(std::make_unique<QtTrayIcon>()),
      m_messageBox(std::make_unique<QtMessageBox>()),
      m_clipboard(std::make_unique<QtClipboard>()),
      m_shell(std::make_unique<QtShell>()),
      m_dialogs(std::make_unique<QtDialogRunner>()) {
  if (xcb_connection_t* connection = x11Connection()) {
    m_windowLayer = std::make_unique<X11WindowLayer>(connection);
    if (canReadScreenLive()) m_screen = std::make_unique<X11Screen>(connection);
  } else {
    m_windowLayer = std::make_unique<NoWindowLayer>();
  }
  m_portal = std::make_unique<DesktopPortal>(QDBusConnection::sessionBus());
  // Tests wait for a portal that never answers; a person waits the whole minute.
  bool shorter = false;
  const int timeoutMs = qEnvironmentVariableIntValue("TINTORA_PORTAL_TIMEOUT_MS", &shorter);
  if (shorter && timeoutMs > 0) m_portal->setAnswerTimeout(std::chrono::milliseconds(timeoutMs));
}

DesktopServices::~DesktopServices() = default;
