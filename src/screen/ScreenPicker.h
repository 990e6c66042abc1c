#pragma once
// The screen colour picker: a small always-on-top window that polls the screen under the pointer
// ten times a second, whichever window has the focus. Over a still of the desktop it is no window
// of its own but a part of the still's window (StillScreen::host), with no window layer.
//
// Each poll reads the pointer into xText and yText and the colour under it into decText (its
// ColorValue in decimal), hexText, the redText, greenText and blueText components and the swatch,
// tests F2 (append a grab entry to grabList) and then Esc (close), and refreshes the magnifier from
// a capture of just the clipped square. The colour is the pixel under the pointer, or with a
// sample size of 3, 5 or 9 the mean of that square around it, which the magnifier outlines. Every
// change of decText, typed ones included, hands the colour to the main window's current colour
// (fillFromColorValue), so the hidden main window always holds the last colour hovered. Save As
// (saveButton, Alt+S) saves the numbered grab list, or its colours as a palette.

#include <QList>
#include <QWidget>
#include <optional>

#include "color/PaletteFiles.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ImageBox.h"
#include "platform/controls/WindowDialogs.h"

class CurrentColor;
class DialogRunner;
class MessageBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class Screen;
class WindowLayer;

class ScreenPicker : public QWidget {
  Q_OBJECT
 public:
  // The keys polled whichever window has the focus.
  static constexpr Qt::Key kGrabKey = Qt::Key_F2;
  static constexpr Qt::Key kCloseKey = Qt::Key_Escape;

  ScreenPicker(Screen& screen, CurrentColor& mainColor, WindowLayer& layer, DialogRunner& dialogs,
               MessageBox& messageBox);
  ~ScreenPicker() override;

  // Polls ten times a second from now on, until the window closes.
  void startPolling();
  // One poll of the screen.
  void poll();
  void saveGrabList();
  // The side of the square whose mean is picked: 1 (the pixel alone), 3, 5 or 9.
  void setSampleSize(int size);
  // One pick and no list: F2 (or Return in the picker) picks the colour under the pointer and
  // closes the picker, for a pick from the command line.
  void setPickOnce(bool once);
  // The caret in the picker's fields stays lit, not blinking, until the picker closes. Over a
  // desktop that is not X11's own, each blink costs the desktop a repaint of the picker's window
  // (over a still or a capture, a window of the screen's size) and a stream a new frame, twice a
  // second while nothing else moves.
  void holdCaretSteady();

 Q_SIGNALS:
  // The colour that one pick took, just before the picker closes.
  void picked(ColorValue color);
  // The window has closed; the main window shows again.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  // A decimal colour number typed into the picker's field goes to the main window as it is typed.
  void decTextEdited();
  void showComponents(std::int32_t colorValue);
  void releaseCaret();
  // The keys down as a dialog or the grab list's drop-down goes, which were theirs.
  void holdKeysDown();
  // Whether the key counts at this poll: not while a dialog of the picker's is open, whose keys
  // they are (Esc cancels it), nor afterwards until the key has been seen up once.
  bool keyCounts(Qt::Key key);
  // The clip as the magnifier shows it, with the sample's square outlined.
  QImage outlined(const QImage& clip, const QRect& sample);

  QGroupBox* m_infoGroup;
  TypedLimitEdit* m_decText;
  TypedLimitEdit* m_hexText;
  TypedLimitEdit* m_xText;
  TypedLimitEdit* m_yText;
  TypedLimitEdit* m_redText;
  TypedLimitEdit* m_greenText;
  TypedLimitEdit* m_blueText;
  SwatchLabel* m_swatch;
  ImageBox* m_magnifier;
  QSlider* m_zoom;  // 1 to 5
  QComboBox* m_grabList;
  QPushButton* m_saveButton;
  QLabel* m_pickHint;  // what the keys do, in a lone pick
  QTimer* m_pollTimer;
  WindowDialogs m_windowDialogs;

  Screen& m_screen;
  CurrentColor& m_mainColor;
  WindowLayer& m_layer;
  MessageBox& m_messageBox;
  int m_sampleSize = 1;
  bool m_pickOnce = false;
  bool m_holdsCaret = false;                    // holdCaretSteady() until released
  ColorValue m_lastColor = ColorValue::none();  // under the pointer at the last poll
  QList<PaletteEntry> m_grabColors;             // beside grabList's entries, for the palettes
  QImage m_lastClip;                            // what the magnifier's picture was outlined from
  QRect m_lastSample;
  QImage m_lastOutlined;
  bool m_dialogOpen = false;
  bool m_popupOpen = false;  // the grab list's drop-down
  QList<Qt::Key> m_heldFromDialog;
  // The colour the polls last showed in the decimal field and handed to the main window; none
  // once the user has typed there, so that the next poll hands its colour over again.
  std::optional<ColorValue> m_shownColor;
};
