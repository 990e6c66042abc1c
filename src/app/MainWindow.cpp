#include "app/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "app/HelpCommands.h"
#include "app/ToolbarDispatch.h"
#include "color/ColorEntry.h"
#include "color/ColorText.h"
#include "color/ColorTools.h"
#include "color/FieldNumber.h"
#include "picture/PicturePicker.h"
#include "platform/Dialogs.h"
#include "platform/WindowLayer.h"
#include "platform/controls/DefaultButton.h"
#include "platform/controls/ShortcutYield.h"
#include "platform/files/Settings.h"
#include "platform/portal/DesktopPortal.h"
#include "records/ColorRecords.h"
#include "screen/ScreenPicker.h"
#include "screen/StillScreen.h"

using namespace Qt::StringLiterals;

namespace {

const QString kTopOff = u"屏幕最上层"_s;
const QString kTopOn = u"√屏幕最上层"_s;
const QString kSection = u"common"_s;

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

}  // namespace

MainWindow::MainWindow(Services services, QString settingsFile, QWidget* parent)
    : QMainWindow(parent),
      windowDialogs(services.dialogs, this),
      m_services(services),
      m_settingsFile(std::move(settingsFile)),
      m_tray(services.tray) {
  buildControls();
  buildMenus();
  connectCommands();
  connectPortal();
  startUp();
  m_tools->refreshInversion();  // also when start-up changed no text
}

void MainWindow::connectCommands() {
  m_fields = new ColorFields({componentTexts, componentBars, decimalText, hexText, swatch,
                              convertDecimalButton, convertHexButton},
                             this);
  new ShortcutYield(*this);
  m_defaultButton = new DefaultButton(*this);
  m_entry = new ColorEntry(*m_fields, *m_defaultButton, m_services.messageBox, this);
  m_tools = new ColorTools(*m_fields, {invertCheck, invertedSwatch, greyValue, webSafeColors},
                           windowDialogs, this);
  m_records =
      new ColorRecords(*m_fields, m_services.clipboard, m_services.messageBox, windowDialogs, this);
  m_help = new HelpCommands(m_services.shell, m_services.messageBox,
                            QStringLiteral(TINTORA_HELP_DIR), this);

  const auto on = [this](QAction* item, auto* target, auto command) {
    connect(item, &QAction::triggered, target, command);
  };
  on(copyWebHex, m_records, &ColorRecords::copyWebHex);
  on(copyPlainHex, m_records, &ColorRecords::copyPlainHex);
  on(saveRecord, m_records, &ColorRecords::saveRecord);
  on(clearColor, m_records, &ColorRecords::clearColor);
  on(enterDecimal, m_entry, &ColorEntry::enterDecimal);
  on(enterHex, m_entry, &ColorEntry::enterHex);
  on(randomColor, m_tools, &ColorTools::randomColor);
  on(colorDialog, m_tools, &ColorTools::colorDialog);
  on(alwaysOnTop, this, &MainWindow::toggleAlwaysOnTop);
  on(pickFromScreen, this, &MainWindow::openScreenPicker);
  on(pickFromPicture, this, &MainWindow::openPicturePicker);
  on(openHelp, m_help, &HelpCommands::openHelp);
  on(showAbout, m_help, &HelpCommands::showAbout);
  on(openUpdateNotes, m_help, &HelpCommands::openUpdateNotes);
  on(openSupport, m_help, &HelpCommands::openSupport);

  on(trayRestore, this, &MainWindow::restoreFromTray);
  on(trayAbout, showAbout, &QAction::trigger);
  on(trayHelp, openHelp, &QAction::trigger);
  on(traySupport, openSupport, &QAction::trigger);
  on(trayExit, this, &MainWindow::exitFromTray);
}

MainWindow::~MainWindow() {
  m_tray.removeTrayIcon();
  // Windows of their own, which would outlive the fields they write to.
  delete m_screenPicker;
  delete m_picturePicker;
}

int MainWindow::shownState() const {
  if (isMinimized()) return Minimized;
  return isMaximized() ? Maximized : Normal;
}

void MainWindow::setShownState(int state) {
  if (state == Minimized) {
    showMinimized();
  } else {
    // A plain show() would leave a minimised window iconic.
    if (state == Maximized)
      showMaximized();
    else
      showNormal();
    raise();
    activateWindow();
  }
}

void MainWindow::startUp() {
  for (HScrollBar* bar : componentBars) bar->setValue(0);
  lastShownState = static_cast<std::int16_t>(shownState() == Minimized ? Normal : shownState());

  m_tray.installTrayIcon(windowIcon(), *trayMenu, [this] { restoreFromTray(); });
  m_tray.setTrayTipText(u"欢迎使用Tintora V" TINTORA_VERSION u"，右键弹出菜单！"_s);

  const QString r = readSetting(kSection, u"R"_s, m_settingsFile);
  const QString g = readSetting(kSection, u"G"_s, m_settingsFile);
  const QString b = readSetting(kSection, u"B"_s, m_settingsFile);
  const QString top = readSetting(kSection, u"top"_s, m_settingsFile);
  const QString opp = readSetting(kSection, u"opp"_s, m_settingsFile);

  componentTexts[0]->setText(r);
  componentTexts[1]->setText(g);
  componentTexts[2]->setText(b);
  // Puts back a stored text such as "07" that the chain rewrote as "7" on its way.
  componentTexts[0]->setText(r);

  // The program writes only 0, 1 and 2; anything else found in the file counts as unchecked.
  const std::int32_t invert = roundHalfEven(leadingNumber(opp));
  invertCheck->setValue(invert >= 0 && invert <= 2 ? invert : 0);

  if (top == u"1") {
    setTopmost(true);
    alwaysOnTop->setText(kTopOn);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();  // the close cannot be cancelled
  runCloseSequence();
}

void MainWindow::runCloseSequence() {
  if (m_closed) return;
  m_closed = true;
  m_tray.removeTrayIcon();
  if (m_screenPicker) m_screenPicker->close();
  if (m_picturePicker) m_picturePicker->close();
  saveSettings();
  Q_EMIT closed();
}

void MainWindow::saveSettings() {
  // The five keys in their order, in one replacement of the file: a crash in the middle of the
  // close leaves the old file or the new one, never a mixture.
  writeSetting(kSection,
               {{u"R"_s, componentTexts[0]->text()},
                {u"G"_s, componentTexts[1]->text()},
                {u"B"_s, componentTexts[2]->text()},
                {u"opp"_s, QString::number(invertCheck->value())},
                {u"Top"_s, alwaysOnTop->text() != kTopOff ? u"1"_s : u"0"_s}},
               m_settingsFile);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (shownState() == Minimized) {
    // Minimised, the window leaves the screen and the taskbar and comes back through the tray;
    // on a desktop without a tray it stays an ordinary minimised window. The hide waits for the
    // minimise to finish, since showMinimized() shows the window again after this event.
    if (m_tray.canHideWindow()) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (shownState() == Minimized) hide();
          },
          Qt::QueuedConnection);
    }
  } else {
    lastShownState = static_cast<std::int16_t>(shownState());
  }
}

void MainWindow::setTopmost(bool on) {
  m_services.windowLayer.setTopmost(*this, on);
}

void MainWindow::toggleAlwaysOnTop() {
  if (!m_services.windowLayer.canKeepOnTop() && alwaysOnTop->text() == kTopOff) {
    // Rather than a check mark that would pretend.
    m_services.messageBox.show(this, u"当前桌面无法让窗口保持在屏幕最上层！"_s);
    return;
  }
  if (alwaysOnTop->text() != kTopOff) {
    setTopmost(false);
    alwaysOnTop->setText(kTopOff);
  } else {
    setTopmost(true);
    alwaysOnTop->setText(kTopOn);
  }
}

void MainWindow::runToolbarButton(const QString& key) {
  const QString menuItem = menuItemForToolKey(key);
  if (menuItem.isEmpty()) return;
  if (auto* action = findChild<QAction*>(menuItem)) action->trigger();
}

void MainWindow::restoreFromTray() {
  if (shownState() == Minimized) setShownState(lastShownState);
}

void MainWindow::exitFromTray() {
  m_tray.removeTrayIcon();
  close();  // its close sequence closes the pickers, screen picker first
}

void MainWindow::openScreenPicker() {
  // A screen that cannot be read live (a rootless X server that slipped past the start-up test)
  // answers no read at all.
  if (m_services.screen && !m_services.screen->grab(QRect(0, 0, 1, 1)).isNull()) {
    openPickerOver(*m_services.screen);
  } else if (m_services.portal) {
    pickThroughPortal();
  } else {
    m_services.messageBox.show(this, u"当前桌面无法读取屏幕颜色：屏幕取色需要X11显示！"_s);
  }
}

void MainWindow::openPickerOver(Screen& screen) {
  // Each opening starts afresh: an empty list, zoom 1, "抓取信息".
  if (m_screenPicker) m_screenPicker->close();
  m_screenPicker = new ScreenPicker(screen, *m_fields, m_services.windowLayer, m_services.dialogs,
                                    m_services.messageBox);
  m_screenPicker->setAttribute(Qt::WA_DeleteOnClose);
  m_screenPicker->setWindowIcon(windowIcon());
  // Closing the picker shows the main window, unless the main window itself is closing.
  connect(m_screenPicker, &ScreenPicker::closed, this, [this] {
    if (m_still) m_still->deleteLater();
    if (!m_closed) setShownState(lastShownState);
  });
  if (m_still) {
    // Kept above the full-screen still by the desktop, as a dialog of it. Qt tells X11 window
    // managers (Xwayland's included) the transient parent of dialogs alone.
    m_screenPicker->setWindowFlags((m_screenPicker->windowFlags() & ~Qt::WindowType_Mask) |
                                   Qt::Dialog);
    m_screenPicker->winId();
    if (QWidget* anchor = m_still->anchor())
      m_screenPicker->windowHandle()->setTransientParent(anchor->windowHandle());
    connect(m_still, &StillScreen::saveRequested, m_screenPicker, &ScreenPicker::saveGrabList);
  }
  m_screenPicker->show();
  hide();
  m_screenPicker->pollTimer->setInterval(100);
  m_screenPicker->pollTimer->start();
}

void MainWindow::pickThroughPortal() {
  if (m_services.portal->busy() || m_screenPicker) return;
  const PortalOffer offer = m_services.portal->offers();
  if (!offer.portal || (!offer.screenshot && !offer.pickColor)) {
    m_services.messageBox.show(this, portalFailureMessage(offer.portal ? PortalFailure::NoScreenshot
                                                                       : PortalFailure::NoPortal));
    return;
  }
  // Out of the way before the still is taken, as the picker hides it on X11.
  hide();
  QTimer::singleShot(offer.screenshot ? hideSettleMs() : 0, this,
                     [this, screenshot = offer.screenshot] {
                       if (screenshot)
                         m_services.portal->requestScreenshot();
                       else
                         m_services.portal->requestPickedColor();
                     });
}

void MainWindow::connectPortal() {
  DesktopPortal* portal = m_services.portal;
  if (!portal) return;
  connect(portal, &DesktopPortal::screenshotTaken, this, [this](const QImage& still) {
    if (m_closed) return;
    m_still = new StillScreen(still, this);
    m_still->show();
    openPickerOver(*m_still);
  });
  connect(portal, &DesktopPortal::colorPicked, this, [this](const QColor& color) {
    if (m_closed) return;
    m_fields->fillFromColorValue(colorValueOf(color));
    setShownState(lastShownState);
  });
  connect(portal, &DesktopPortal::failed, this, [this](PortalFailure failure) {
    if (m_closed) return;
    setShownState(lastShownState);
    m_services.messageBox.show(this, portalFailureMessage(failure));
  });
}

void MainWindow::openPicturePicker() {
  windowDialogs.filter = u"JPG图片|*.JPG|GIF图片|*.gif|所有图片|*.*|"_s;
  windowDialogs.title = u"图片取色"_s;
  windowDialogs.initialDir = readSetting(kSection, u"pathing"_s, m_settingsFile);
  windowDialogs.showOpen();
  m_fields->disableConvertButtons();
  picturePath = windowDialogs.fileName;
  if (picturePath.isEmpty()) return;

  move(0, y());
  if (m_picturePicker) {
    m_picturePicker->close();  // its picture is discarded
    delete m_picturePicker;
  }
  m_picturePicker = new PicturePicker(*m_fields, m_services.messageBox, m_settingsFile);
  m_picturePicker->setAttribute(Qt::WA_DeleteOnClose);
  m_picturePicker->setWindowIcon(windowIcon());
  if (!m_picturePicker->showPicture(picturePath, *this)) m_picturePicker->close();
}
