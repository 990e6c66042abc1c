#include "screen/ScreenPick.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "color/ColorFields.h"
#include "platform/DesktopFacts.h"
#include "platform/Dialogs.h"
#include "platform/GlobalKeys.h"
#include "platform/LiveScreen.h"
#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenPortal.h"
#include "screen/PickerText.h"
#include "screen/ScreenPicker.h"
#include "screen/StillScreen.h"

using namespace Qt::StringLiterals;

namespace {

// A compositor takes a hidden window off the screen only with a later frame (mutter needs one or
// two), and the portal's still shows the screen as last drawn: ask for it a few frames of the
// slowest screen on, and never sooner than a few frames at 60 Hz.
constexpr int kHideSettleFrames = 3;
constexpr double kFastestCountedHz = 60.0;

int hideSettleMs() {
  double slowest = kFastestCountedHz;
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->refreshRate() > 0) slowest = std::min(slowest, screen->refreshRate());
  return static_cast<int>(std::ceil(kHideSettleFrames * 1000.0 / slowest));
}

// XDG_CURRENT_DESKTOP is a list, "ubuntu:GNOME" say; the pictures folder is where KDE's portal
// saves its stills, which Qt finds as KDE does.
DesktopFacts readDesktopFacts() {
  DesktopFacts facts;
  const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
  if (desktops.contains(u"KDE"_s, Qt::CaseInsensitive)) {
    facts.kind = DesktopFacts::Kind::Kde;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && !QDir(pictures).exists())
      facts.missingPictures = QDir::toNativeSeparators(pictures);
  } else if (desktops.contains(u"GNOME"_s, Qt::CaseInsensitive)) {
    facts.kind = DesktopFacts::Kind::Gnome;
  }
  return facts;
}

}  // namespace

ScreenPick::ScreenPick(const Services& services, ColorFields& mainFields, QWidget& mainWindow)
    : QObject(&mainWindow),
      m_services(services),
      m_mainFields(mainFields),
      m_mainWindow(mainWindow) {
  m_settle.setSingleShot(true);
  if (GlobalKeys* keys = m_services.globalKeys) {
    connect(keys, &GlobalKeys::pressed, this, [this](Qt::Key key) { passKey(key, true); });
    connect(keys, &GlobalKeys::released, this, [this](Qt::Key key) { passKey(key, false); });
  }
  ScreenPortal* portal = m_services.portal;
  if (!portal) return;
  connect(&m_settle, &QTimer::timeout, this, [this, portal] {
    // The main window, hidden by now, is the one the pick is made for.
    if (m_askForStill)
      portal->requestScreenshot(m_mainWindow.windowHandle());
    else
      portal->requestPickedColor(m_mainWindow.windowHandle());
  });
  connect(portal, &ScreenPortal::offersRead, this, &ScreenPick::takeOffer);
  connect(portal, &ScreenPortal::screenshotTaken, this, &ScreenPick::showStill);
  connect(portal, &ScreenPortal::colorPicked, this, &ScreenPick::takeColor);
  connect(portal, &ScreenPortal::failed, this, &ScreenPick::fail);
}

ScreenPick::~ScreenPick() {
  // A window of its own, which would outlive the fields it writes to.
  delete m_picker;
}

void ScreenPick::start() {
  if (m_closed) return;
  // A screen that cannot be read live (a rootless X server that slipped past the start-up test)
  // answers no read at all.
  if (m_services.screen && !m_services.screen->grab(QRect(0, 0, 1, 1)).isNull()) {
    openPickerOver(*m_services.screen);
  } else if (pickFromCapture()) {
    // The picker runs over the live desktop.
  } else if (pickLive()) {
    // The picker opens once the desktop streams.
  } else if (m_services.portal) {
    pickThroughPortal();
  } else {
    m_services.messageBox.show(&m_mainWindow,
                               tr("当前桌面无法读取屏幕颜色：屏幕取色需要X11显示！"));
  }
}

void ScreenPick::close() {
  m_closed = true;
  m_settle.stop();
  if (!m_picker) return comeBack();
  // Deleted with the pick, not now: a dialog of the picker's may be running its own event loop
  // (a close from SIGTERM), which must not delete the window it belongs to.
  m_picker->setAttribute(Qt::WA_DeleteOnClose, false);
  m_picker->close();
  comeBack();
}

bool ScreenPick::isRunning() const {
  return m_picker || m_askingOffers || m_settle.isActive() ||
         (m_services.portal && m_services.portal->busy()) ||
         (m_services.liveScreen && m_services.liveScreen->isOpening());
}

void ScreenPick::openPickerOver(Screen& screen) {
  // Each opening starts afresh: an empty list, zoom 1, "抓取信息".
  if (m_picker) m_picker->close();
  m_picker = new ScreenPicker(screen, m_mainFields,
                              m_still ? m_still->pickerLayer() : m_services.windowLayer,
                              m_services.dialogs, m_services.messageBox);
  m_picker->setAttribute(Qt::WA_DeleteOnClose);
  m_picker->setSampleSize(m_sampleSize);
  m_picker->setPickOnce(m_pickOnce);
  if (&screen != m_services.screen) m_picker->holdCaretSteady();
  connect(m_picker, &ScreenPicker::picked, this, &ScreenPick::picked);
  m_picker->setWindowIcon(m_mainWindow.windowIcon());
  connect(m_picker, &ScreenPicker::closed, this, [this] {
    if (m_still) m_still->deleteLater();
    end();
  });
  if (m_still) {
    // Inside the still's own window, where it can move out of the pointer's way: a window of its
    // own would be placed by the desktop, and a Wayland client cannot move it.
    m_still->host(*m_picker);
    connect(m_still, &StillScreen::saveRequested, m_picker, &ScreenPicker::saveGrabList);
  }
  m_picker->show();
  leave();
  m_picker->startPolling();
}

// Once a pick: the picker over the still opens with the main window away already.
void ScreenPick::leave() {
  if (!std::exchange(m_away, true)) m_services.windowLayer.leaveForPick(m_mainWindow);
}

// The main window's owner shows it again (ended()); the layer then undoes what its leaving did
// that a show does not.
void ScreenPick::end() {
  Q_EMIT ended();
  comeBack();
}

void ScreenPick::comeBack() {
  if (std::exchange(m_away, false)) m_services.windowLayer.returnFromPick(m_mainWindow);
}

// The desktop's live stream, where the loader offers one: the picker runs over it once it sends
// frames. Where it cannot be opened, or stops while the picker runs, the still is taken instead.
bool ScreenPick::pickLive() {
  LiveScreen* live = m_services.liveScreen;
  if (!live || m_stillOnly || m_liveGivenUp) return false;
  if (live->isOpening() || live->isOpen() || m_picker) return true;
  // This opening's connections, gone with it.
  auto* opening = new QObject(this);
  connect(live, &LiveScreen::opened, opening, [this, live, opening] {
    if (m_closed) {
      live->close();
      return opening->deleteLater();
    }
    // A reason from a way tried before this one no longer holds.
    m_fallbackNotice.clear();
    openPickerOver(*live);
    // The user works in other windows beneath the live picker, and its keys must reach it there.
    if (m_services.globalKeys)
      m_services.globalKeys->bind({{ScreenPicker::kGrabKey, pickerGrabKeyDescription()},
                                   {ScreenPicker::kCloseKey, pickerCloseKeyDescription()}},
                                  m_picker->windowHandle());
    connect(m_picker, &ScreenPicker::closed, opening, [this, live, opening] {
      if (m_services.globalKeys) m_services.globalKeys->unbind();
      live->close();
      opening->deleteLater();
    });
  });
  connect(live, &LiveScreen::failed, opening,
          [this, opening](LiveFailure failure, const QString& detail) {
            opening->deleteLater();
            fallBackFromLive(failure, detail);
          });
  // The main window, still shown: the desktop's chooser may show over it.
  live->open(m_mainWindow.windowHandle());
  return true;
}

// A key that the desktop handed over, as the picker's own windows would have heard it: the
// screens hear keys from the application's events.
void ScreenPick::passKey(Qt::Key key, bool press) {
  if (!m_picker) return;
  QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(m_picker, &event);
}

void ScreenPick::fallBackFromLive(LiveFailure failure, const QString& detail) {
  qWarning("live screen: %s", qPrintable(detail));
  if (failure == LiveFailure::NoCast || failure == LiveFailure::Refused ||
      failure == LiveFailure::Cancelled)
    m_liveGivenUp = true;
  if (m_closed) return;
  noteFallback(liveFallbackNotice(failure));
  if (m_services.globalKeys) m_services.globalKeys->unbind();
  if (m_picker) {
    // The pick goes on over the still, with the main window still away.
    disconnect(m_picker, &ScreenPicker::closed, this, nullptr);
    m_picker->close();  // deletes itself
    m_picker = nullptr;
  }
  if (m_services.portal)
    pickThroughPortal();
  else
    end();
}

// The desktop's pixels, where the loader offers a capture of them: one reading first tells that
// the desktop answers, before anything shows.
bool ScreenPick::pickFromCapture() {
  ScreenCapture* capture = m_services.screenCapture;
  if (!capture) return false;
  if (m_picker) return true;
  // The windows over the live desktop float, and sway puts every new one on the focused screen
  // (an X window as well as a native one): with several screens they cover them only where
  // they can be put in place.
  if (QGuiApplication::screens().size() > 1 && !m_services.windowPlacement) {
    qWarning(
        "screen capture: the desktop places the windows over its screens itself, all on one;"
        " taking the desktop's still instead");
    noteFallback(captureFallbackNotice(true));
    return false;
  }
  if (!capture->open() || capture->capture(QRect(0, 0, 1, 1)).isNull()) {
    qWarning("screen capture: %s; taking the desktop's still instead",
             qPrintable(capture->failure()));
    capture->close();
    noteFallback(captureFallbackNotice(false));
    return false;
  }
  m_still = new StillScreen(*capture, m_services.windowPlacement, this);
  // Queued: it is told inside a poll of the picker, which must end before the picker closes.
  connect(m_still, &StillScreen::captureFailed, this, &ScreenPick::captureFailed,
          Qt::QueuedConnection);
  m_still->show();
  openPickerOver(*m_still);
  // Nothing is asked of the desktop once the picker has gone.
  connect(m_picker, &ScreenPicker::closed, this, [capture] { capture->close(); });
  return true;
}

// The capture failed while the picker ran: the pick ends, and the still takes over.
void ScreenPick::captureFailed(const QString& why) {
  qWarning("screen capture: %s; taking the desktop's still instead", qPrintable(why));
  noteFallback(captureFallbackNotice(false));
  m_services.screenCapture->close();
  if (m_picker) {
    // The pick goes on over the still, with the main window still away. Gone once closed,
    // though deleted later: the still's pick must not wait for it.
    disconnect(m_picker, &ScreenPicker::closed, this, nullptr);
    std::exchange(m_picker, nullptr)->close();
  }
  if (m_still) std::exchange(m_still, nullptr)->deleteLater();
  if (m_closed) return;
  if (m_services.portal)
    pickThroughPortal();
  else
    end();
}

// The first reason of the run why the still is taken: said under the next still's picker.
void ScreenPick::noteFallback(const QString& notice) {
  if (!m_fallbackTold && m_fallbackNotice.isEmpty()) m_fallbackNotice = notice;
}

void ScreenPick::pickThroughPortal() {
  ScreenPortal& portal = *m_services.portal;
  if (portal.busy() || m_picker || m_settle.isActive()) return;
  m_askingOffers = true;
  portal.requestOffers();
}

void ScreenPick::takeOffer(const PortalOffer& offer) {
  if (m_closed || !std::exchange(m_askingOffers, false)) return;
  if (!offer.portal || (!offer.screenshot && !offer.pickColor)) {
    m_services.messageBox.show(
        &m_mainWindow,
        portalFailureMessage(offer.portal ? PortalFailure::NoScreenshot : PortalFailure::NoPortal));
    return;
  }
  // Out of the way before the still is taken, as the picker hides it on X11.
  leave();
  m_offer = offer;
  m_askForStill = offer.screenshot;
  m_settle.start(offer.screenshot ? hideSettleMs() : 0);
}

void ScreenPick::showStill(const QImage& still) {
  if (m_closed) return;
  m_still = new StillScreen(still, this);
  // Told with the first such still of the run: the colours where the pointer stood are its own.
  QStringList notices;
  if (!m_fallbackNotice.isEmpty()) {
    notices << std::exchange(m_fallbackNotice, {});
    m_fallbackTold = true;
  }
  if (m_services.portal->stillShowsPointer() && !std::exchange(m_pointerTold, true))
    notices << stillPointerNotice();
  m_still->setNotice(notices.join(u'\n'));
  m_still->show();
  openPickerOver(*m_still);
}

void ScreenPick::takeColor(const QColor& color) {
  if (m_closed) return;
  m_mainFields.fillFromColorValue(colorValueOf(color));
  end();
}

void ScreenPick::fail(PortalFailure failure) {
  if (m_closed) return;
  // A portal that does not say what it offers fails before the main window hides.
  const bool asked = std::exchange(m_askingOffers, false);
  if (!asked) end();
  const bool still = !asked && m_askForStill;
  if (!still) return m_services.messageBox.show(&m_mainWindow, portalFailureMessage(failure));
  const QString message = stillFailureMessage(failure, readDesktopFacts());
  // A still the desktop would not take leaves its own picker, which needs no screenshot.
  const bool offer = m_offer.pickColor &&
                     (failure == PortalFailure::NotTaken || failure == PortalFailure::Refused ||
                      failure == PortalFailure::Denied || failure == PortalFailure::Unanswered);
  if (!offer) return m_services.messageBox.show(&m_mainWindow, message);
  if (m_services.messageBox.ask(&m_mainWindow, message + colorPickerOffer(), colorPickerAccept(),
                                colorPickerReject()) &&
      !m_closed)
    pickColorThroughPortal();
}

void ScreenPick::pickColorThroughPortal() {
  if (m_services.portal->busy() || m_picker || m_settle.isActive()) return;
  leave();
  m_askForStill = false;
  m_settle.start(0);
}
