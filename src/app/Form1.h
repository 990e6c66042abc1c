#pragma once
// The main window: the program's frame and the owner of its lifetime.
//
// Its creation composes the controls (Form1Layout.cpp) and runs the start-up sequence: the scroll
// bars reset to 0, the tray icon installed, the saved component texts and options read from
// setting.ini and written into the fields, whose update chain (ColorFields) does the rest. From
// then on the colour fields are the program's only record of the current colour. Commands are
// menu items; each toolbar button runs the command of one menu item, found by its key. Closing
// the window removes the tray icon, closes the pickers and writes the settings.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>

#include "ColorFields.h"
#include "CommonDialog.h"
#include "Controls.h"
#include "Services.h"
#include "TrayHook.h"

class ColorEntry;
class ColorRecords;
class ColorTools;
class Form2;
class Form3;
class DefaultButton;
class HelpCommands;
class QAction;
class QTimer;
class QComboBox;
class QGroupBox;
class QMenu;
class QToolBar;

class Form1 : public QMainWindow {
  Q_OBJECT
 public:
  // Composes the window and runs the start-up sequence with the settings in settingsFile.
  Form1(Services services, QString settingsFile, QWidget* parent = nullptr);
  ~Form1() override;

  // The last window state that was not minimised: 0 normal, 2 maximised.
  std::int16_t LastState = 0;
  // The file chosen in the last picture open dialog; it outlives the picture picker.
  QString PicturePath;

  // 0 normal, 1 minimised, 2 maximised.
  [[nodiscard]] int WindowState() const;
  void SetWindowState(int state);

  [[nodiscard]] ColorFields& Fields() { return *m_fields; }
  [[nodiscard]] ColorTools& Tools() { return *m_tools; }

  // Controls, named as every reader of this program knows them.
  QWidget* CoolBar1;
  std::array<QToolBar*, 3> Toolbar1;
  std::array<QGroupBox*, 2> Frame1;
  QGroupBox* Frame2;
  std::array<Label*, 7> Label2;
  std::array<HScrollBar*, 3> Cha;
  std::array<TextBox*, 4> Text1;
  TextBox* Text2;
  QPushButton* Command1;
  QPushButton* Command2;
  Label* Label1;
  CheckBox* Check1;
  Label* Label3;
  QComboBox* Combo1;
  QTimer* Timer2;  // the inverted colour and grey value, every 50 ms for the whole run
  CommonDialog CommonDialog1;

  QMenu* Editer;
  QMenu* CopyText;
  QMenu* ALLCANDO;
  QMenu* setting;
  QMenu* Helpp;
  QAction* WebData;
  QAction* NorData;
  QAction* saveinfo;
  QAction* Cleaning;
  QAction* Other;
  QAction* HexNum;
  QAction* Rand;
  QAction* DeskColor;
  QAction* OpenPicture;
  QAction* Color;
  QAction* TopScreem;
  QAction* About;
  QAction* Guanyu;
  QAction* News;
  QAction* Supportting;

  QMenu* TheMenu;  // the tray pop-up menu, never in the menu bar
  QAction* mnuTrayRestore;
  QAction* mnuTrayMaximize;
  QAction* mnuTrayMinimize;
  QAction* mnuTrayMove;
  QAction* mnuTraySize;

 Q_SIGNALS:
  // The close sequence has run; the program ends.
  void unloaded();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void BuildToolbars();
  void ConnectCommands();

  void Load();
  void Unload();
  void SaveSettings();
  void SetTopmost(bool on);
  void TopScreem_Click();
  void DeskColor_Click();
  void OpenPicture_Click();
  void Toolbar1_ButtonClick(const QString& key);
  void RestoreFromTray();
  void ExitFromTray();

  Services m_services;
  QString m_settingsFile;
  ColorFields* m_fields = nullptr;
  DefaultButton* m_defaultButton = nullptr;
  ColorEntry* m_entry = nullptr;
  ColorTools* m_tools = nullptr;
  ColorRecords* m_records = nullptr;
  HelpCommands* m_help = nullptr;
  QPointer<Form2> m_form2;
  QPointer<Form3> m_form3;
  TrayHook m_tray;
  bool m_unloaded = false;
};
