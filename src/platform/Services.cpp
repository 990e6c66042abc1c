#include "platform/Services.h"

#include <QGuiApplication>

#include "platform/GlobalKeys.h"
#include "platform/Instance.h"
#include "platform/LiveScreen.h"
#include "platform/LiveScreenChain.h"
#include "platform/PerScreenPlacement.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenPortal.h"
#include "platform/cast/CastScreenLoader.h"
#include "platform/kwin/KwinSession.h"
#include "platform/portal/SessionPortal.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtTrayIcon.h"
#include "platform/session/SessionInstance.h"
#include "platform/sway/SwayPlacement.h"
#include "platform/wlr/WlrCapture.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11WindowLayer.h"

namespace {

// XDG_CURRENT_DESKTOP is a list, "KDE" alone on Plasma.
bool onKde() {
  return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
      .split(u':')
      .contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

bool onGnome() {
  return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
      .split(u':')
      .contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

}  // namespace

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
  } else if (onKde() && QGuiApplication::platformName() == u"wayland") {
    // KWin places a window that was hidden anew; one minimised for a pick keeps its place.
    m_windowLayer = sessionBusKwinWindowLayer();
  }
  if (!m_windowLayer) m_windowLayer = std::make_unique<NoWindowLayer>();
  // Tests wait for a portal that never answers; a person waits as long as the desktop does.
  std::optional<std::chrono::milliseconds> answerTimeout;
  bool shorter = false;
  const int timeoutMs = qEnvironmentVariableIntValue("TINTORA_PORTAL_TIMEOUT_MS", &shorter);
  if (shorter && timeoutMs > 0) answerTimeout = std::chrono::milliseconds(timeoutMs);
  m_portal = sessionBusPortal(answerTimeout);
  // KDE's portal draws the pointer into its stills; KWin's own leave it out. Whether KWin is on
  // the bus, and takes the still, is seen at each still, which is the portal's where it is not.
  if (onKde()) m_portal = sessionBusKwinStills(std::move(m_portal), answerTimeout);
  // Where the screen cannot be read, the desktop's live screen is tried first: KWin's captures and
  // pointer on Plasma, natively or through Xwayland, and where KWin refuses (a program it does not
  // know as installed) the portal's cast; the cast on GNOME; wlroots' screencopy elsewhere, over
  // its own connection, with the cast behind it. None of it costs anything before a pick, and the
  // still remains where they fail.
  const QString screen = qEnvironmentVariable("TINTORA_SCREEN");
  if (!m_screen && screen != u"portal") {
    if (onKde() && screen != u"cast") {
      std::vector<std::unique_ptr<LiveScreen>> screens;
      screens.push_back(sessionBusKwinLiveScreen());
      screens.push_back(sessionBusCastScreen());
      m_liveScreen = std::make_unique<LiveScreenChain>(std::move(screens));
    } else {
      m_liveScreen = sessionBusCastScreen();
    }
    if (screen != u"cast" && !onKde() && !onGnome() &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
      m_screenCapture = std::make_unique<WlrCapture>();
      if (const QString sway = qEnvironmentVariable("SWAYSOCK"); !sway.isEmpty())
        m_windowPlacement = std::make_unique<SwayPlacement>(sway);
    }
  }
  if (!m_screen) m_globalKeys = sessionBusGlobalKeys();
}

DesktopServices::~DesktopServices() = default;

std::unique_ptr<Instance> claimInstance(const QString& request) {
  return session::claimSessionInstance(QString::fromLatin1(kApplicationId), request);
}
