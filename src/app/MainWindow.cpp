#include "app/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QMenu>
#include <QSignalBlocker>

#include "app/ColorWindow.h"
#include "app/HelpCommands.h"
#include "app/PastedColor.h"
#include "app/Settings.h"
#include "app/ToolbarButtons.h"
#include "color/ColorEntry.h"
#include "color/ColorFields.h"
#include "color/ColorSample.h"
#include "color/ColorText.h"
#include "color/ColorTools.h"
#include "color/CurrentColor.h"
#include "color/FieldNumber.h"
#include "picture/PicturePicker.h"
#include "platform/Dialogs.h"
#include "platform/WindowLayer.h"
#include "platform/controls/DefaultButton.h"
#include "platform/controls/ShortcutYield.h"
#include "records/ColorRecords.h"
#include "screen/ScreenPick.h"

using namespace Qt::StringLiterals;

namespace {

// A missing setting as the component fields show it: setting.ini's own word, which is Chinese,
// in Chinese, and a word of the window's language otherwise. The file keeps its word.
QString shownNoSetting() {
  return MainWindow::tr("无相关项", "a missing setting, in a field three characters wide");
}

QString shownSetting(const QString& stored) {
  return stored == kNoSetting ? shownNoSetting() : stored;
}

QString storedSetting(const QString& shown) {
  return shown == shownNoSetting() ? kNoSetting : shown;
}

}  // namespace

MainWindow::MainWindow(Services services, QString settingsFile, QWidget* parent)
    : QMainWindow(parent),
      m_windowDialogs(services.dialogs, this),
      m_services(services),
      m_settingsFile(std::move(settingsFile)),
      m_tray(services.tray) {
  buildControls();
  buildMenus();
  connectCommands();
  startUp();
  m_tools->refreshInversion();  // also when start-up changed no text
}

void MainWindow::connectCommands() {
  // Where the bars are designed to stand: start-up moves them to 0, which runs the update chain.
  m_color = new CurrentColor(colorValueOf(1, 1, 1), this);
  m_fields = new ColorFields(*m_color,
                             {m_componentTexts, m_componentBars, m_decimalText, m_hexText, m_swatch,
                              m_convertDecimalButton, m_convertHexButton},
                             this);
  new ShortcutYield(*this);
  m_defaultButton = new DefaultButton(*this);
  m_entry = new ColorEntry(*m_fields, *m_defaultButton, m_services.messageBox, this);
  m_tools = new ColorTools(*m_color, m_windowDialogs, this);
  bindControls(*m_tools, {m_invertCheck, m_invertedSwatch, m_greyValue, m_webSafeColors},
               *m_fields);
  m_records = new ColorRecords(*m_color, m_services.clipboard, m_services.messageBox,
                               m_windowDialogs, this);
  m_help = new HelpCommands(m_services.shell, m_services.messageBox,
                            QStringLiteral(TINTORA_HELP_DIR), this);
  m_screenPick = new ScreenPick(m_services, *m_color, *this);
  // The main window shows again after a pick, unless it is closing.
  connect(m_screenPick, &ScreenPick::ended, this, [this] {
    if (!m_closed) setShownState(m_lastShownState);
  });

  const auto on = [this](QAction* item, auto* target, auto command) {
    connect(item, &QAction::triggered, target, command);
  };
  on(m_copyWebHex, m_records, &ColorRecords::copyWebHex);
  on(m_copyPlainHex, m_records, &ColorRecords::copyPlainHex);
  on(m_pasteColor, this, &MainWindow::pasteColor);
  for (const auto& [action, form] : m_copyForms)
    connect(action, &QAction::triggered, m_records,
            [this, form = form] { m_records->copyForm(form); });
  connect(m_copyTemplate, &QAction::triggered, this,
          [this] { m_records->copyTemplate(m_copyPattern); });
  on(m_editCopyTemplate, this, &MainWindow::editCopyTemplate);
  for (const auto& [action, size] : m_sampleItems)
    connect(action, &QAction::triggered, this, [this, size = size] { chooseSampleSize(size); });
  connect(m_stillOnly, &QAction::toggled, this, [this](bool chosen) {
    m_stillOnlyKept = true;
    m_screenPick->setStillOnly(chosen);
  });
  on(m_showColorWindow, this, &MainWindow::showColorWindow);
  on(m_saveRecord, m_records, &ColorRecords::saveRecord);
  on(m_clearColor, m_records, &ColorRecords::clearColor);
  on(m_enterDecimal, m_entry, &ColorEntry::enterDecimal);
  on(m_enterHex, m_entry, &ColorEntry::enterHex);
  on(m_randomColor, m_tools, &ColorTools::randomColor);
  on(m_colorDialog, m_tools, &ColorTools::colorDialog);
  on(m_alwaysOnTop, this, &MainWindow::toggleAlwaysOnTop);
  on(m_pickFromScreen, m_screenPick, &ScreenPick::start);
  on(m_pickFromPicture, this, &MainWindow::openPicturePicker);
  on(m_openHelp, m_help, &HelpCommands::openHelp);
  on(m_showAbout, m_help, &HelpCommands::showAbout);
  on(m_openUpdateNotes, m_help, &HelpCommands::openUpdateNotes);
  on(m_openSupport, m_help, &HelpCommands::openSupport);

  for (const ToolbarButton& b : toolbarButtons()) {
    auto* button = findChild<QAction*>(QString::fromUtf16(b.key));
    auto* item = findChild<QAction*>(QString::fromUtf16(b.menuItem));
    Q_ASSERT_X(button && item, "toolbar", "a button for a menu item that does not exist");
    connect(button, &QAction::triggered, item, &QAction::trigger);
  }

  on(m_trayRestore, this, &MainWindow::restoreFromTray);
  on(m_trayAbout, m_showAbout, &QAction::trigger);
  on(m_trayHelp, m_openHelp, &QAction::trigger);
  on(m_traySupport, m_openSupport, &QAction::trigger);
  on(m_trayExit, this, &MainWindow::exitFromTray);
}

MainWindow::~MainWindow() {
  m_tray.removeTrayIcon();
  // Windows of their own, which would outlive the fields they write to.
  delete m_screenPick;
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
  for (int i = 0; i < 3; ++i) m_color->setComponent(i, 0);
  m_lastShownState = static_cast<std::int16_t>(shownState() == Minimized ? Normal : shownState());

  m_tray.installTrayIcon(windowIcon(), *m_trayMenu, [this] { restoreFromTray(); });
  m_tray.setTrayTipText(
      tr("欢迎使用Tintora V%1，右键弹出菜单！").arg(QStringLiteral(TINTORA_VERSION)));

  const QString r = readSetting(setting::kSection, setting::kRed, m_settingsFile);
  const QString g = readSetting(setting::kSection, setting::kGreen, m_settingsFile);
  const QString b = readSetting(setting::kSection, setting::kBlue, m_settingsFile);
  const QString top = readSetting(setting::kSection, setting::kTop, m_settingsFile);
  const QString opp = readSetting(setting::kSection, setting::kInvert, m_settingsFile);
  const QString pattern = readSetting(setting::kSection, setting::kCopyTemplate, m_settingsFile);
  if (pattern != kNoSetting) {
    m_copyPattern = pattern;
    m_copyPatternKept = true;
  }
  // Read, not kept: a value that names no size stays in the file until the user chooses one.
  m_sampleSize = sampleSizeOf(readSetting(setting::kSection, setting::kSampleSize, m_settingsFile));
  for (const auto& [action, size] : m_sampleItems) action->setChecked(size == m_sampleSize);
  m_screenPick->setSampleSize(m_sampleSize);
  // Only where there is a choice: where the desktop streams the screen.
  m_stillOnly->setVisible(m_screenPick->streamsLive());
  {
    const QSignalBlocker reading(m_stillOnly);
    m_stillOnly->setChecked(readSetting(setting::kSection, setting::kStillOnly, m_settingsFile) ==
                            u"1");
  }
  m_screenPick->setStillOnly(m_stillOnly->isChecked());

  m_color->setComponentText(0, shownSetting(r));
  m_color->setComponentText(1, shownSetting(g));
  m_color->setComponentText(2, shownSetting(b));
  // Puts back a stored text such as "07" that the chain rewrote as "7" on its way.
  m_color->setComponentText(0, shownSetting(r));

  // The program writes only 0, 1 and 2; anything else found in the file counts as unchecked.
  const std::int32_t invert = roundHalfEven(leadingNumber(opp));
  m_invertCheck->setValue(invert >= 0 && invert <= 2 ? invert : 0);

  if (top == u"1") {
    if (m_services.windowLayer.canKeepOnTop()) {
      setTopmost(true);
      m_onTop = true;
      showAlwaysOnTop();
    } else {
      // No check mark that would pretend; the choice is kept for a desktop that can act on it.
      m_topKeptForLater = true;
    }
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
  m_screenPick->close();
  if (m_colorWindow) m_colorWindow->close();
  if (m_picturePicker) {
    // Deleted with the main window, not now: its message may be running its own event loop.
    m_picturePicker->setAttribute(Qt::WA_DeleteOnClose, false);
    m_picturePicker->close();
  }
  saveSettings();
  Q_EMIT closed();
}

void MainWindow::saveSettings() {
  // The keys in their order, in one replacement of the file: a crash in the middle of the
  // close leaves the old file or the new one, never a mixture.
  QString whyNot;
  QList<std::pair<QString, QString>> values{
      {setting::kRed, storedSetting(m_color->componentText(0))},
      {setting::kGreen, storedSetting(m_color->componentText(1))},
      {setting::kBlue, storedSetting(m_color->componentText(2))},
      {setting::kInvert, QString::number(m_tools->invertOption())},
      {setting::kTop, m_onTop || m_topKeptForLater ? u"1"_s : u"0"_s}};
  // The copy template only once the user has one: a file without it keeps its five keys.
  if (m_copyPatternKept) values.append({setting::kCopyTemplate, m_copyPattern});
  if (m_sampleSizeKept) values.append({setting::kSampleSize, QString::number(m_sampleSize)});
  if (m_stillOnlyKept)
    values.append({setting::kStillOnly, m_stillOnly->isChecked() ? u"1"_s : u"0"_s});
  if (writeSetting(setting::kSection, values, m_settingsFile, &whyNot)) return;
  // The old file stays whole; the user hears that the changes are lost. A close from a signal
  // has nobody at the screen to answer a message.
  const QString message = cannotSaveSettingsMessage(m_settingsFile, whyNot);
  if (m_closingOnSignal)
    qWarning().noquote() << message;
  else
    m_services.messageBox.show(this, message);
}

void MainWindow::chooseSampleSize(int size) {
  m_sampleSize = size;
  m_sampleSizeKept = true;
  m_screenPick->setSampleSize(size);
}

void MainWindow::closeOnSignal() {
  m_closingOnSignal = true;
  close();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (shownState() == Minimized) {
    // Minimised, the window leaves the screen and the taskbar and comes back through the tray;
    // on a desktop without a tray it stays an ordinary minimised window. The hide waits for the
    // minimise to finish, since showMinimized() shows the window again after this event. A
    // window minimised for a pick stays minimised, where the desktop keeps its place.
    if (m_tray.canHideWindow()) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (shownState() == Minimized && !m_screenPick->isRunning()) hide();
          },
          Qt::QueuedConnection);
    }
  } else {
    m_lastShownState = static_cast<std::int16_t>(shownState());
  }
}

void MainWindow::setTopmost(bool on) {
  m_services.windowLayer.setTopmost(*this, on);
}

void MainWindow::toggleAlwaysOnTop() {
  if (!m_services.windowLayer.canKeepOnTop() && !m_onTop) {
    // Rather than a check mark that would pretend.
    showAlwaysOnTop();  // the item's own toggle undone
    m_services.messageBox.show(this, tr("当前桌面无法让窗口保持在屏幕最上层！"));
    return;
  }
  m_onTop = !m_onTop;
  setTopmost(m_onTop);
  showAlwaysOnTop();
}

void MainWindow::showAlwaysOnTop() {
  m_alwaysOnTop->setChecked(m_onTop);
}

void MainWindow::answer(CommandLine::Request request) {
  if (m_screenPick->isRunning()) return;
  setShownState(shownState() == Minimized ? m_lastShownState : shownState());
  if (request == CommandLine::Request::PickFromScreen) m_pickFromScreen->trigger();
  if (request == CommandLine::Request::PickFromPicture) m_pickFromPicture->trigger();
}

void MainWindow::restoreFromTray() {
  // Hidden into the tray counts as minimised, also where the desktop dropped the minimised state
  // once the window left the screen (GNOME through Xwayland). A pick hides the window too.
  const bool inTray = isHidden() && !m_screenPick->isRunning();
  if (shownState() == Minimized || inTray) setShownState(m_lastShownState);
}

void MainWindow::exitFromTray() {
  m_tray.removeTrayIcon();
  close();  // its close sequence closes the pickers, screen picker first
}

void MainWindow::showColorWindow() {
  if (!m_colorWindow)
    m_colorWindow = new ColorWindow(
        *m_color, *m_records, [this] { return m_copyPattern; }, this);
  m_colorWindow->show();
  m_colorWindow->raise();
  m_colorWindow->activateWindow();
}

void MainWindow::pasteColor() {
  const std::optional<ColorValue> color = pastedColor(m_services.clipboard.readText());
  if (!color) {
    m_services.messageBox.show(
        this, tr("剪贴板中没有颜色。请复制一个 CSS 颜色，如 #00C3EA、rgb(0, 195, 234) 或 teal。"));
    return;
  }
  m_color->fillFromColorValue(*color);
}

void MainWindow::editCopyTemplate() {
  const std::optional<QString> pattern = m_services.dialogs.askText(
      this, tr("自定义复制格式"),
      tr("{r} {g} {b}：十进制的红、绿、蓝；{rx} {gx} {bx} 或 {RX} {GX} {BX}：两位十六进制；"
         "{hex} 或 {HEX}：六位十六进制。"),
      m_copyPattern);
  if (!pattern) return;
  if (!fitsSetting(*pattern)) {
    m_services.messageBox.show(this, tr("格式太长，无法保存！"));
    return;
  }
  m_copyPattern = *pattern;
  m_copyPatternKept = true;
}

void MainWindow::openPicturePicker() {
  m_windowDialogs.filter = tr("JPG图片|*.JPG|GIF图片|*.gif|所有图片|*.*|");
  m_windowDialogs.title = tr("图片取色", "the open dialog's title");
  m_windowDialogs.initialDir =
      readSetting(setting::kSection, setting::kPicturePath, m_settingsFile);
  m_windowDialogs.showOpen();
  m_fields->disableConvertButtons();
  m_picturePath = m_windowDialogs.fileName;
  if (m_picturePath.isEmpty()) return;

  move(0, y());
  if (m_picturePicker) {
    m_picturePicker->close();  // its picture is discarded
    delete m_picturePicker;
  }
  m_picturePicker = new PicturePicker(*m_color, m_services.messageBox);
  m_picturePicker->setAttribute(Qt::WA_DeleteOnClose);
  m_picturePicker->setWindowIcon(windowIcon());
  // Remembered only once it has loaded; a folder that cannot be kept is only the next dialog's
  // start.
  if (m_picturePicker->showPicture(m_picturePath, *this))
    writeSetting(setting::kSection, setting::kPicturePath, m_picturePath, m_settingsFile);
  else if (m_picturePicker)  // gone when the program closed while its message showed
    m_picturePicker->close();
}
