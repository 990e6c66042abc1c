#pragma once
// The main window: the program's frame and the owner of its lifetime.
//
// Its creation composes the controls (MainWindowLayout.cpp) and runs the start-up sequence: the
// scroll bars reset to 0, the tray icon installed, the saved component texts and options read from
// setting.ini and written into the component fields, whose update chain (ColorFields) fills the
// swatch, the decimal and the hexadecimal codes. From
// then on the colour fields are the program's only record of the current colour. Commands are
// menu items; each toolbar button runs the command of one menu item (ToolbarButtons.h). Closing
// the window removes the tray icon, closes the pickers and writes the settings.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>

#include "app/TrayHook.h"
#include "color/ColorFields.h"
#include "platform/Services.h"
#include "platform/controls/Controls.h"
#include "platform/controls/WindowDialogs.h"

class ColorEntry;
class ColorRecords;
class ColorTools;
class ScreenPick;
class PicturePicker;
class DefaultButton;
class HelpCommands;
class QAction;
class QComboBox;
class QGroupBox;
class QMenu;
class QToolBar;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Composes the window and runs the start-up sequence with the settings in settingsFile.
  MainWindow(Services services, QString settingsFile, QWidget* parent = nullptr);
  ~MainWindow() override;

  // How the window is shown, as the tray and the pickers restore it.
  enum ShownState : std::int16_t { Normal = 0, Minimized = 1, Maximized = 2 };

  // The last state that was not minimised: Normal or Maximized.
  std::int16_t lastShownState = Normal;
  // The file chosen in the last picture open dialog; it outlives the picture picker.
  QString picturePath;

  [[nodiscard]] int shownState() const;
  void setShownState(int state);

  [[nodiscard]] ColorFields& fields() { return *m_fields; }
  [[nodiscard]] ColorTools& tools() { return *m_tools; }

  // The controls. Components are indexed red, green, blue.
  QWidget* toolbarArea;
  std::array<QToolBar*, 3> toolbars;  // file, colour and help buttons
  QGroupBox* rgbGroup;
  QGroupBox* swatchGroup;
  QGroupBox* toolsGroup;
  std::array<QLabel*, 3> componentCaptions;
  std::array<ReleaseScrollBar*, 3> componentBars;
  std::array<TypedLimitEdit*, 3> componentTexts;
  QLabel* decimalCaption;
  TypedLimitEdit* decimalText;
  QLabel* hexCaption;
  TypedLimitEdit* hexText;
  QPushButton* convertDecimalButton;
  QPushButton* convertHexButton;
  SwatchLabel* swatch;
  ThreeValueCheckBox* invertCheck;
  SwatchLabel* invertedSwatch;
  QLabel* greyCaption;
  QLabel* greyValue;  // the grey value of the inverted colour
  QComboBox* webSafeColors;
  WindowDialogs windowDialogs;

  QMenu* editMenu;
  QMenu* copyMenu;
  QMenu* toolsMenu;
  QMenu* settingsMenu;
  QMenu* helpMenu;
  QAction* copyWebHex;
  QAction* copyPlainHex;
  QAction* saveRecord;
  QAction* clearColor;
  QAction* enterDecimal;
  QAction* enterHex;
  QAction* randomColor;
  QAction* pickFromScreen;
  QAction* pickFromPicture;
  QAction* colorDialog;
  QAction* alwaysOnTop;
  QAction* openHelp;
  QAction* showAbout;
  QAction* openUpdateNotes;
  QAction* openSupport;

  QMenu* trayMenu;  // the tray pop-up menu, never in the menu bar
  QAction* trayRestore;
  QAction* trayAbout;
  QAction* trayHelp;
  QAction* traySupport;
  QAction* trayExit;

 Q_SIGNALS:
  // The close sequence has run; the program ends.
  void closed();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void buildToolbars();
  void connectCommands();

  void startUp();
  void runCloseSequence();
  void saveSettings();
  void setTopmost(bool on);
  void toggleAlwaysOnTop();
  void openPicturePicker();
  void restoreFromTray();
  void exitFromTray();

  Services m_services;
  QString m_settingsFile;
  ColorFields* m_fields = nullptr;
  DefaultButton* m_defaultButton = nullptr;
  ColorEntry* m_entry = nullptr;
  ColorTools* m_tools = nullptr;
  ColorRecords* m_records = nullptr;
  HelpCommands* m_help = nullptr;
  ScreenPick* m_screenPick = nullptr;
  QPointer<PicturePicker> m_picturePicker;
  TrayHook m_tray;
  bool m_closed = false;
};
