#include "screen/ScreenPick.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

#include "color/CurrentColor.h"
#include "platform/Dialogs.h"
#include "platform/GlobalKeys.h"
#include "platform/PickSources.h"
#include "platform/Screen.h"
#include "screen/DesktopScreen.h"
#include "screen/PickerText.h"
#include "screen/ScreenPicker.h"
#include "screen/StillScreen.h"

using namespace Qt::StringLiterals;

namespace {

DesktopFacts factsOf(const PickFailure& failure) {
  DesktopFacts facts;
  if (failure.desktop == PickDesktop::Kde) facts.kind = DesktopFacts::Kind::Kde;
  if (failure.desktop == PickDesktop::Gnome) facts.kind = DesktopFacts::Kind::Gnome;
  facts.missingPictures = failure.missingFolder;
  return facts;
}

}  // namespace

ScreenPick::ScreenPick(const Services& services, CurrentColor& mainColor, QWidget& mainWindow)
    : QObject(&mainWindow), m_services(services), m_mainColor(mainColor), m_mainWindow(mainWindow) {
  if (GlobalKeys* keys = m_services.globalKeys) {
    connect(keys, &GlobalKeys::pressed, this, [this](Qt::Key key) { passKey(key, true); });
    connect(keys, &GlobalKeys::released, this, [this](Qt::Key key) { passKey(key, false); });
  }
  PickSources* sources = &m_services.pickSources;
  connect(sources, &PickSources::opened, this, &ScreenPick::takeSource);
  connect(sources, &PickSources::stillTaken, this, &ScreenPick::showStill);
  connect(sources, &PickSources::colorPicked, this, &ScreenPick::takeColor);
  connect(sources, &PickSources::gaveWay, this, &ScreenPick::giveWay);
  connect(sources, &PickSources::leaving, this, &ScreenPick::leave);
  connect(sources, &PickSources::failed, this, &ScreenPick::fail);
  // Before the main window hides: there is nothing to show again.
  connect(sources, &PickSources::unoffered, this, [this](PortalFailure failure) {
    m_services.messageBox.show(&m_mainWindow, portalFailureMessage(failure));
  });
  connect(sources, &PickSources::exhausted, this, [this] {
    if (!m_starting) return end();
    m_services.messageBox.show(&m_mainWindow,
                               tr("当前桌面无法读取屏幕颜色：屏幕取色需要X11显示！"));
  });
}

ScreenPick::~ScreenPick() {
  // A window of its own, which would outlive the fields it writes to.
  delete m_picker;
}

void ScreenPick::setStillOnly(bool stillOnly) {
  m_services.pickSources.setStillOnly(stillOnly);
}

bool ScreenPick::streamsLive() const {
  return m_services.pickSources.hasStream();
}

void ScreenPick::start() {
  if (m_closed) return;
  // A picker runs already: only one over the screen read directly starts afresh.
  if (m_picker && m_pickerOver != PickSource::Kind::Screen) return;
  m_starting = true;
  // The main window, still shown: the desktop's chooser may show over it.
  m_services.pickSources.start(m_mainWindow.windowHandle());
  m_starting = false;
}

void ScreenPick::close() {
  m_closed = true;
  m_services.pickSources.close();
  if (!m_picker) return comeBack();
  // Deleted with the pick, not now: a dialog of the picker's may be running its own event loop
  // (a close from SIGTERM), which must not delete the window it belongs to.
  m_picker->setAttribute(Qt::WA_DeleteOnClose, false);
  m_picker->close();
  comeBack();
}

bool ScreenPick::isRunning() const {
  return m_picker || m_services.pickSources.isRunning();
}

// A source opened: its screen, or the live desktop's pixels under windows that hear the pointer.
void ScreenPick::takeSource(PickSource& source) {
  switch (source.kind()) {
    case PickSource::Kind::Screen:
      return openPickerOver(*source.screen(), source.kind());
    case PickSource::Kind::Desktop:
      m_still = new DesktopScreen(*source.pixels(), source.placement(), this);
      m_still->show();
      return openPickerOver(*m_still, source.kind());
    case PickSource::Kind::Stream:
      // A reason from a way tried before this one no longer holds.
      m_fallbackNotice.clear();
      openPickerOver(*source.screen(), source.kind());
      // The user works in other windows beneath the live picker, and its keys must reach it
      // there.
      if (m_services.globalKeys) {
        m_services.globalKeys->bind({{ScreenPicker::kGrabKey, pickerGrabKeyDescription()},
                                     {ScreenPicker::kCloseKey, pickerCloseKeyDescription()}},
                                    m_picker->windowHandle());
        m_keysBound = true;
      }
      return;
    case PickSource::Kind::Still:
    case PickSource::Kind::Color:
      return;
  }
}

void ScreenPick::openPickerOver(Screen& screen, PickSource::Kind kind) {
  // Each opening starts afresh: an empty list, zoom 1, "抓取信息".
  if (m_picker) m_picker->close();
  m_picker = new ScreenPicker(screen, m_mainColor,
                              m_still ? m_still->pickerLayer() : m_services.windowLayer,
                              m_services.dialogs, m_services.messageBox);
  m_pickerOver = kind;
  m_picker->setAttribute(Qt::WA_DeleteOnClose);
  m_picker->setSampleSize(m_sampleSize);
  m_picker->setPickOnce(m_pickOnce);
  if (kind != PickSource::Kind::Screen) m_picker->holdCaretSteady();
  connect(m_picker, &ScreenPicker::picked, this, &ScreenPick::picked);
  m_picker->setWindowIcon(m_mainWindow.windowIcon());
  const bool live = kind != PickSource::Kind::Still;
  connect(m_picker, &ScreenPicker::closed, this, [this, live, picker = m_picker.data()] {
    // Closed, it is no longer the pick's picker, though deleted later (or with the pick, once
    // closed by close()); a close of it again is not heard.
    disconnect(picker, &ScreenPicker::closed, this, nullptr);
    if (picker->testAttribute(Qt::WA_DeleteOnClose) && m_picker == picker) m_picker = nullptr;
    if (m_still) m_still->deleteLater();
    end();
    // Nothing is asked of the desktop once the picker has gone.
    if (!live) return;
    unbindKeys();
    m_services.pickSources.closeSource();
  });
  if (m_still) {
    // Inside the still's own window, where it can move out of the pointer's way: a window of its
    // own would be placed by the desktop, and a Wayland client cannot move it.
    m_still->host(*m_picker);
    connect(m_still, &WindowedScreen::saveRequested, m_picker, &ScreenPicker::saveGrabList);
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

// A key that the desktop handed over, as the picker's own windows would have heard it: the
// screens hear keys from the application's events.
void ScreenPick::passKey(Qt::Key key, bool press) {
  if (!m_picker) return;
  QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(m_picker, &event);
}

void ScreenPick::unbindKeys() {
  if (std::exchange(m_keysBound, false) && m_services.globalKeys) m_services.globalKeys->unbind();
}

// A live way could not be had, or failed while its picker ran: logged, and said under the next
// still's picker. A picker that ran over it goes, and the pick goes on with the main window still
// away.
void ScreenPick::giveWay(const PickFailure& failure) {
  switch (failure.kind) {
    case PickFailure::Kind::Unreadable:
    case PickFailure::Kind::Portal:
      return;
    case PickFailure::Kind::SeveralScreens:
    case PickFailure::Kind::Capture:
      qWarning("screen capture: %s; taking the desktop's still instead",
               qPrintable(failure.detail));
      noteFallback(captureFallbackNotice(failure.kind == PickFailure::Kind::SeveralScreens));
      break;
    case PickFailure::Kind::Live:
      qWarning("live screen: %s", qPrintable(failure.detail));
      noteFallback(liveFallbackNotice(failure.live));
      unbindKeys();
      break;
  }
  if (m_picker) {
    // Gone once closed, though deleted later: the still's pick must not wait for it.
    disconnect(m_picker, &ScreenPicker::closed, this, nullptr);
    std::exchange(m_picker, nullptr)->close();
  }
  if (m_still) std::exchange(m_still, nullptr)->deleteLater();
}

// The first reason of the run why the still is taken: said under the next still's picker.
void ScreenPick::noteFallback(const QString& notice) {
  if (!m_fallbackTold && m_fallbackNotice.isEmpty()) m_fallbackNotice = notice;
}

void ScreenPick::showStill(const QImage& still, bool showsPointer) {
  if (m_closed) return;
  m_still = new StillScreen(still, this);
  // Told with the first such still of the run: the colours where the pointer stood are its own.
  QStringList notices;
  if (!m_fallbackNotice.isEmpty()) {
    notices << std::exchange(m_fallbackNotice, {});
    m_fallbackTold = true;
  }
  if (showsPointer && !std::exchange(m_pointerTold, true)) notices << stillPointerNotice();
  m_still->setNotice(notices.join(u'\n'));
  m_still->show();
  openPickerOver(*m_still, PickSource::Kind::Still);
}

void ScreenPick::takeColor(const QColor& color) {
  if (m_closed) return;
  m_mainColor.fillFromColorValue(colorValueOf(color));
  end();
}

void ScreenPick::fail(const PickFailure& failure, PickSource::Kind source) {
  if (m_closed) return;
  end();
  if (source != PickSource::Kind::Still)
    return m_services.messageBox.show(&m_mainWindow, portalFailureMessage(failure.portal));
  const PortalFailure why = failure.portal;
  const QString message = stillFailureMessage(why, factsOf(failure));
  // A still the desktop would not take leaves its own picker, which needs no screenshot.
  const bool offer = m_services.pickSources.colorOffered() &&
                     (why == PortalFailure::NotTaken || why == PortalFailure::Refused ||
                      why == PortalFailure::Denied || why == PortalFailure::Unanswered);
  if (!offer) return m_services.messageBox.show(&m_mainWindow, message);
  if (m_services.messageBox.ask(&m_mainWindow, message + colorPickerOffer(), colorPickerAccept(),
                                colorPickerReject()) &&
      !m_closed && !m_picker)
    m_services.pickSources.pickColor(m_mainWindow.windowHandle());
}
