#include "platform/Services.h"

#include "platform/Instance.h"
#include "platform/LiveScreen.h"
#include "platform/ScreenPortal.h"
#include "platform/cast/CastScreenLoader.h"
#include "platform/portal/SessionPortal.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtTrayIcon.h"
#include "platform/session/SessionInstance.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11WindowLayer.h"

bool canReadScreenLive() {
  if (qEnvironmentVariable("TINTORA_SCREEN") == u"portal") return false;
  return qtX11Connection() && !isXwayland();
}

DesktopServices::DesktopServices()
    : m_tray(std::make_unique<QtTrayIcon>()),
      m_messageBox(std::make_unique<QtMessageBox>()),
      m_clipboard(std::make_unique<QtClipboard>()),
      m_shell(std::make_unique<QtShell>()),
      m_dialogs(std::make_unique<QtDialogRunner>()) {
  if (xcb_connection_t* connection = qtX11Connection()) {
    m_windowLayer = std::make_unique<X11WindowLayer>(connection);
    if (canReadScreenLive()) m_screen = std::make_unique<X11Screen>(connection);
  } else {
    m_windowLayer = std::make_unique<NoWindowLayer>();
  }
  // Tests wait for a portal that never answers; a person waits as long as the desktop does.
  std::optional<std::chrono::milliseconds> answerTimeout;
  bool shorter = false;
  const int timeoutMs = qEnvironmentVariableIntValue("TINTORA_PORTAL_TIMEOUT_MS", &shorter);
  if (shorter && timeoutMs > 0) answerTimeout = std::chrono::milliseconds(timeoutMs);
  m_portal = sessionBusPortal(answerTimeout);
  if (!m_screen && qEnvironmentVariable("TINTORA_SCREEN") == u"cast")
    m_liveScreen = sessionBusCastScreen();
}

DesktopServices::~DesktopServices() = default;

std::unique_ptr<Instance> claimInstance(const QString& request) {
  return session::claimSessionInstance(QString::fromLatin1(kApplicationId), request);
}
