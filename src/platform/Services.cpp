#include "platform/Services.h"

#include <QGuiApplication>

#include "platform/CaptureSource.h"
#include "platform/GlobalKeys.h"
#include "platform/Instance.h"
#include "platform/LiveScreen.h"
#include "platform/PerScreenPlacement.h"
#include "platform/PickSources.h"
#include "platform/PortalColorSource.h"
#include "platform/PortalStillSource.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenPortal.h"
#include "platform/ScreenSource.h"
#include "platform/StreamSource.h"
#include "platform/cast/CastLoader.h"
#include "platform/kwin/KwinLoader.h"
#include "platform/portal/PortalLoader.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtTrayIcon.h"
#include "platform/session/SessionInstance.h"
#include "platform/sway/SwayPlacement.h"
#include "platform/wlr/WlrCapture.h"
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
  const PickDesktop desktop = runningDesktop();
  const bool kde = desktop == PickDesktop::Kde;
  if (xcb_connection_t* connection = qtX11Connection()) {
    m_windowLayer = std::make_unique<X11WindowLayer>(connection);
    if (canReadScreenLive()) m_screen = std::make_unique<X11Screen>(connection);
  } else if (kde && QGuiApplication::platformName() == u"wayland") {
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

  // Where the screen cannot be read, the desktop's live ways come before the stills: wlroots'
  // screencopy over its own connection, KWin's captures where KWin allows them to an installed
  // program, the portal's cast.
  const QString only = qEnvironmentVariable("TINTORA_SCREEN");
  const bool live = !m_screen && only != u"portal";
  const bool wlroots = live && only != u"cast" && desktop == PickDesktop::Other &&
                       !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (wlroots) {
    m_screenCapture = std::make_unique<WlrCapture>();
    if (const QString sway = qEnvironmentVariable("SWAYSOCK"); !sway.isEmpty())
      m_windowPlacement = std::make_unique<SwayPlacement>(sway);
  }
  std::vector<std::unique_ptr<PickSource>> sources;
  if (m_screen) sources.push_back(std::make_unique<ScreenSource>(*m_screen));
  if (wlroots)
    sources.push_back(std::make_unique<CaptureSource>(*m_screenCapture, m_windowPlacement.get()));
  if (live && kde && only != u"cast")
    sources.push_back(std::make_unique<StreamSource>(sessionBusKwinLiveScreen()));
  if (live) sources.push_back(std::make_unique<StreamSource>(sessionBusCastScreen()));
  // KWin's stills leave the pointer out; KDE's portal draws it in.
  if (kde) sources.push_back(sessionBusKwinStills(answerTimeout));
  sources.push_back(std::make_unique<PortalStillSource>(*m_portal, desktop, kde));
  sources.push_back(std::make_unique<PortalColorSource>(*m_portal));
  m_pickSources = std::make_unique<PickSources>(std::move(sources), m_portal.get());

  if (!m_screen) m_globalKeys = sessionBusGlobalKeys();
}

DesktopServices::~DesktopServices() = default;

std::unique_ptr<Instance> claimInstance(const QString& request) {
  return session::claimSessionInstance(QString::fromLatin1(kApplicationId), request);
}
