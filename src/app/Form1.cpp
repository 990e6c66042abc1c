#include "Form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QTimer>

#include "ColorEntry.h"
#include "ColorRecords.h"
#include "ColorText.h"
#include "ColorTools.h"
#include "DefaultButton.h"
#include "Dialogs.h"
#include "Form2.h"
#include "Form3.h"
#include "HelpCommands.h"
#include "LeadingNumber.h"
#include "Settings.h"
#include "ShortcutYield.h"
#include "ToolbarDispatch.h"
#include "WindowLayer.h"

using namespace Qt::StringLiterals;

namespace {

const QString kTopOff = u"屏幕最上层"_s;
const QString kTopOn = u"√屏幕最上层"_s;
const QString kSection = u"common"_s;

}  // namespace

Form1::Form1(Services services, QString settingsFile, QWidget* parent)
    : QMainWindow(parent),
      CommonDialog1(services.dialogs, this),
      m_services(services),
      m_settingsFile(std::move(settingsFile)),
      m_tray(services.tray) {
  BuildControls();
  BuildMenus();
  ConnectCommands();
  Load();
  Timer2->start();
}

void Form1::ConnectCommands() {
  m_fields = new ColorFields({Text1, Cha, Text2, Label1, Command1, Command2}, this);
  new ShortcutYield(*this);
  m_defaultButton = new DefaultButton(*this);
  m_entry = new ColorEntry(*m_fields, *m_defaultButton, m_services.messageBox, this);
  m_tools = new ColorTools(*m_fields, {Check1, Label3, Label2[6], Combo1}, CommonDialog1, this);
  m_records =
      new ColorRecords(*m_fields, m_services.clipboard, m_services.messageBox, CommonDialog1, this);
  m_help = new HelpCommands(m_services.shell, m_services.messageBox,
                            QStringLiteral(TINTORA_HELP_DIR), this);

  Timer2 = new QTimer(this);
  Timer2->setInterval(50);
  connect(Timer2, &QTimer::timeout, m_tools, &ColorTools::Timer2_Timer);

  const auto on = [this](QAction* item, auto* target, auto command) {
    connect(item, &QAction::triggered, target, command);
  };
  on(WebData, m_records, &ColorRecords::WebData);
  on(NorData, m_records, &ColorRecords::NorData);
  on(saveinfo, m_records, &ColorRecords::saveinfo);
  on(Cleaning, m_records, &ColorRecords::Cleaning);
  on(Other, m_entry, &ColorEntry::Other);
  on(HexNum, m_entry, &ColorEntry::HexNum);
  on(Rand, m_tools, &ColorTools::Rand_Click);
  on(Color, m_tools, &ColorTools::Color_Click);
  on(TopScreem, this, &Form1::TopScreem_Click);
  on(DeskColor, this, &Form1::DeskColor_Click);
  on(OpenPicture, this, &Form1::OpenPicture_Click);
  on(About, m_help, &HelpCommands::About);
  on(Guanyu, m_help, &HelpCommands::Guanyu);
  on(News, m_help, &HelpCommands::News);
  on(Supportting, m_help, &HelpCommands::Supportting);

  on(mnuTrayRestore, this, &Form1::RestoreFromTray);
  on(mnuTrayMaximize, Guanyu, &QAction::trigger);
  on(mnuTrayMinimize, About, &QAction::trigger);
  on(mnuTrayMove, Supportting, &QAction::trigger);
  on(mnuTraySize, this, &Form1::ExitFromTray);
}

Form1::~Form1() {
  m_tray.RemoveTrayIcon();
  // Windows of their own, which would outlive the fields they write to.
  delete m_form2;
  delete m_form3;
}

int Form1::WindowState() const {
  if (isMinimized()) return 1;
  return isMaximized() ? 2 : 0;
}

void Form1::SetWindowState(int state) {
  if (state == 1) {
    showMinimized();
  } else {
    // A plain show() would leave a minimised window iconic.
    if (state == 2)
      showMaximized();
    else
      showNormal();
    raise();
    activateWindow();
  }
}

void Form1::Load() {
  for (HScrollBar* bar : Cha) bar->setValue(0);
  LastState = static_cast<std::int16_t>(WindowState() == 1 ? 0 : WindowState());

  m_tray.InstallTrayIcon(*this);
  m_tray.SetTrayTipText(u"欢迎使用Tintora V4.0，右键弹出菜单！"_s);

  const QString r = ReadSetting(kSection, u"R"_s, m_settingsFile);
  const QString g = ReadSetting(kSection, u"G"_s, m_settingsFile);
  const QString b = ReadSetting(kSection, u"B"_s, m_settingsFile);
  const QString top = ReadSetting(kSection, u"top"_s, m_settingsFile);
  const QString opp = ReadSetting(kSection, u"opp"_s, m_settingsFile);

  Text1[0]->setText(r);
  Text1[1]->setText(g);
  Text1[2]->setText(b);
  // Puts back a stored text such as "07" that the chain rewrote as "7" on its way.
  Text1[0]->setText(r);

  // The program writes only 0, 1 and 2; anything else found in the file counts as unchecked.
  const std::int32_t invert = RoundHalfEven(LeadingNumber(opp));
  Check1->SetValue(invert >= 0 && invert <= 2 ? invert : 0);

  if (top == u"1") {
    SetTopmost(true);
    TopScreem->setText(kTopOn);
  }
}

void Form1::closeEvent(QCloseEvent* event) {
  event->accept();  // the close cannot be cancelled
  Unload();
}

void Form1::Unload() {
  if (m_unloaded) return;
  m_unloaded = true;
  m_tray.RemoveTrayIcon();
  if (m_form2) m_form2->close();
  if (m_form3) m_form3->close();
  SaveSettings();
  Q_EMIT unloaded();
}

void Form1::SaveSettings() {
  // The five keys in their order, in one replacement of the file: a crash in the middle of the
  // close leaves the old file or the new one, never a mixture.
  WriteSetting(kSection,
               {{u"R"_s, Text1[0]->text()},
                {u"G"_s, Text1[1]->text()},
                {u"B"_s, Text1[2]->text()},
                {u"opp"_s, QString::number(Check1->Value())},
                {u"Top"_s, TopScreem->text() != kTopOff ? u"1"_s : u"0"_s}},
               m_settingsFile);
}

void Form1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (WindowState() == 1) {
    // Minimised, the window leaves the screen and the taskbar and comes back through the tray;
    // on a desktop without a tray it stays an ordinary minimised window. The hide waits for the
    // minimise to finish, since showMinimized() shows the window again after this event.
    if (m_tray.CanHideWindow()) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (WindowState() == 1) hide();
          },
          Qt::QueuedConnection);
    }
  } else {
    LastState = static_cast<std::int16_t>(WindowState());
  }
}

void Form1::SetTopmost(bool on) {
  m_services.windowLayer.SetTopmost(*this, on);
}

void Form1::TopScreem_Click() {
  if (TopScreem->text() != kTopOff) {
    SetTopmost(false);
    TopScreem->setText(kTopOff);
  } else {
    SetTopmost(true);
    TopScreem->setText(kTopOn);
  }
}

void Form1::Toolbar1_ButtonClick(const QString& key) {
  const QString menuItem = MenuItemForToolKey(key);
  if (menuItem.isEmpty()) return;
  if (auto* action = findChild<QAction*>(menuItem)) action->trigger();
}

void Form1::RestoreFromTray() {
  if (WindowState() == 1) SetWindowState(LastState);
}

void Form1::ExitFromTray() {
  m_tray.RemoveTrayIcon();
  close();  // its close sequence closes the pickers, screen picker first
}

void Form1::DeskColor_Click() {
  if (!m_services.screen) {
    m_services.messageBox.Show(this, u"当前桌面无法读取屏幕颜色：屏幕取色需要X11显示！"_s);
    return;
  }
  // Each opening starts afresh: an empty list, zoom 1, "抓取信息".
  if (m_form2) m_form2->close();
  m_form2 = new Form2(*m_services.screen, *m_fields, m_services.windowLayer, m_services.dialogs,
                      m_services.messageBox);
  m_form2->setAttribute(Qt::WA_DeleteOnClose);
  m_form2->setWindowIcon(windowIcon());
  // Closing the picker shows the main window, unless the main window itself is closing.
  connect(m_form2, &Form2::unloaded, this, [this] {
    if (!m_unloaded) SetWindowState(LastState);
  });
  m_form2->show();
  hide();
  m_form2->Timer1->setInterval(100);
  m_form2->Timer1->start();
}

void Form1::OpenPicture_Click() {
  CommonDialog1.Filter = u"JPG图片|*.JPG|GIF图片|*.gif|所有图片|*.*|"_s;
  CommonDialog1.DialogTitle = u"图片取色"_s;
  CommonDialog1.InitDir = ReadSetting(kSection, u"pathing"_s, m_settingsFile);
  CommonDialog1.ShowOpen();
  m_fields->DisableConvertButtons();
  PicturePath = CommonDialog1.FileName;
  if (PicturePath.isEmpty()) return;

  move(0, y());
  if (m_form3) {
    m_form3->close();  // its picture is discarded
    delete m_form3;
  }
  m_form3 = new Form3(*m_fields, m_services.messageBox, m_settingsFile);
  m_form3->setAttribute(Qt::WA_DeleteOnClose);
  m_form3->setWindowIcon(windowIcon());
  if (!m_form3->Load(PicturePath, *this)) m_form3->close();
}
