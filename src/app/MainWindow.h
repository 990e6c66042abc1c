#pragma once
// The main window: the program's frame and the owner of its lifetime.
//
// Its creation composes the controls (MainWindowLayout.cpp), which stay its own, and runs the
// start-up sequence: the components reset to 0, the tray icon installed, the saved component texts
// and options read from setting.ini and written into the current colour (CurrentColor), whose
// update chain fills the swatch, the decimal and the hexadecimal codes. The current colour is the
// program's only record of it: the colour fields (ColorFields), the colour window and the colour
// tools show it, and the parts that read or write it (ColorEntry, ColorTools, ColorRecords, the
// pickers) go through it. Commands are menu items; each toolbar button runs the command of one
// menu item (ToolbarButtons.h). A pick from the screen is a ScreenPick of its own, which hides the
// window and says when it has ended. Closing the window removes the tray icon, closes the pickers
// and writes the settings.

#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/TrayHook.h"
#include "color/ColorCode.h"
#include "color/CurrentColor.h"
#include "platform/Services.h"
#include "platform/controls/Controls.h"
#include "platform/controls/WindowDialogs.h"

class ColorEntry;
class ColorFields;
class ColorWindow;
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

  [[nodiscard]] int shownState() const;
  void setShownState(int state);

  [[nodiscard]] CurrentColor& currentColor() { return *m_color; }

  // What a start of the program asked for: the window shown in front (from the tray or from
  // minimised), or a pick begun. A pick already running is left alone.
  void answer(CommandLine::Request request);

  // The close for SIGTERM and Ctrl+C: as any close, but what fails is said on standard error.
  void closeOnSignal();
  // The file chosen in the last picture open dialog, empty after a cancel; it outlives the
  // picture picker.
  [[nodiscard]] const QString& picturePath() const { return m_picturePath; }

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
  // The always-on-top item's check mark, which shows its state.
  void showAlwaysOnTop();
  void toggleAlwaysOnTop();
  void openPicturePicker();
  void editCopyTemplate();
  void chooseSampleSize(int size);
  void showColorWindow();
  // The clipboard's CSS colour as the current colour, or a message that it holds none.
  void pasteColor();
  void restoreFromTray();
  void exitFromTray();

  // The last state that was not minimised: Normal or Maximized.
  std::int16_t m_lastShownState = Normal;
  QString m_picturePath;

  // The controls. Components are indexed red, green, blue.
  QWidget* m_toolbarArea;
  std::array<QToolBar*, 3> m_toolbars;  // file, colour and help buttons
  QGroupBox* m_rgbGroup;
  QGroupBox* m_swatchGroup;
  QGroupBox* m_toolsGroup;
  std::array<QLabel*, 3> m_componentCaptions;
  std::array<ReleaseScrollBar*, 3> m_componentBars;
  std::array<TypedLimitEdit*, 3> m_componentTexts;
  QLabel* m_decimalCaption;
  TypedLimitEdit* m_decimalText;
  QLabel* m_hexCaption;
  TypedLimitEdit* m_hexText;
  QPushButton* m_convertDecimalButton;
  QPushButton* m_convertHexButton;
  SwatchLabel* m_swatch;
  ThreeValueCheckBox* m_invertCheck;
  SwatchLabel* m_invertedSwatch;
  QLabel* m_greyCaption;
  QLabel* m_greyValue;  // the grey value of the inverted colour
  QComboBox* m_webSafeColors;
  WindowDialogs m_windowDialogs;  // the main window's own colour and file dialogs

  QMenu* m_editMenu;
  QMenu* m_copyMenu;
  QMenu* m_toolsMenu;
  QMenu* m_settingsMenu;
  QMenu* m_helpMenu;
  QAction* m_copyWebHex;
  QAction* m_copyPlainHex;
  QAction* m_pasteColor;
  QAction* m_saveRecord;
  QAction* m_clearColor;
  QAction* m_enterDecimal;
  QAction* m_enterHex;
  QAction* m_randomColor;
  QAction* m_pickFromScreen;
  QAction* m_pickFromPicture;
  QAction* m_colorDialog;
  QAction* m_alwaysOnTop;
  QAction* m_openHelp;
  QAction* m_showAbout;
  QAction* m_openUpdateNotes;
  QAction* m_openSupport;

  QMenu* m_trayMenu;  // the tray pop-up menu, never in the menu bar
  QAction* m_trayRestore;
  QAction* m_trayAbout;
  QAction* m_trayHelp;
  QAction* m_traySupport;
  QAction* m_trayExit;

  Services m_services;
  QString m_settingsFile;
  CurrentColor* m_color = nullptr;
  ColorFields* m_fields = nullptr;  // the colour area's view of m_color
  DefaultButton* m_defaultButton = nullptr;
  ColorEntry* m_entry = nullptr;
  ColorTools* m_tools = nullptr;
  ColorRecords* m_records = nullptr;
  HelpCommands* m_help = nullptr;
  ScreenPick* m_screenPick = nullptr;
  QPointer<PicturePicker> m_picturePicker;
  TrayHook m_tray;
  bool m_closed = false;
  bool m_closingOnSignal = false;
  bool m_onTop = false;            // kept on top of other windows
  bool m_topKeptForLater = false;  // Top=1 read where nothing can be kept on top
  // The copy menu's computed forms, and the user's own: a template, kept once it was given.
  std::vector<std::pair<QAction*, QString (*)(ColorValue)>> m_copyForms;
  QAction* m_copyTemplate;
  QAction* m_editCopyTemplate;
  QAction* m_showColorWindow;
  QPointer<ColorWindow> m_colorWindow;
  QString m_copyPattern = QStringLiteral("{r}, {g}, {b}");
  bool m_copyPatternKept = false;
  // The screen picker's sample: its items by size, and the size kept once the user chose one.
  QMenu* m_sampleMenu;
  QAction* m_stillOnly;  // the still even where the desktop streams the screen
  bool m_stillOnlyKept = false;
  std::vector<std::pair<QAction*, int>> m_sampleItems;
  int m_sampleSize = 1;
  bool m_sampleSizeKept = false;
};
