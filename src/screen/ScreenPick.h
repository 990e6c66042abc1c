#pragma once
// One pick from the screen, from the menu command to the main window shown again.
//
// start() walks the loader's list of pick sources (PickSources, which chooses the order and
// remembers what was given up) and shows what the source that answers gives: a screen with its own
// pointer (X11, a stream of the desktop's), over which the screen picker runs in a window of its
// own; the live desktop's pixels (wlroots), under transparent windows that hear the pointer
// (DesktopScreen); a still of the whole desktop, over which the picker runs full screen
// (StillScreen); or one colour of the desktop's picking, which goes straight into the main
// window's colour fields. A capture or stream that cannot be had, or fails while the picker runs,
// gives way, and the picker over the next still says why once in the run. The main window
// leaves for the pick through the window layer (before a still, once the portal has said what it
// offers), hears of its end through ended() and then comes back through the layer; a failure is
// told to the user once the main window is back. Where the desktop failed or refused the still
// but has a colour picker of its own, the message offers that picker, whose colour goes to the
// main window as a pick's would. close() ends a pick for good, as the main window's close does:
// what the desktop still answers afterwards is dropped.

#include <QObject>
#include <QPointer>

#include "color/ColorCode.h"
#include "platform/PickSource.h"
#include "platform/Services.h"

class CurrentColor;
class QWidget;
class Screen;
class ScreenPicker;
class WindowedScreen;

class ScreenPick : public QObject {
  Q_OBJECT
 public:
  // mainWindow: out of the way (the window layer says how) while the pick runs, and the owner of
  // its messages.
  ScreenPick(const Services& services, CurrentColor& mainColor, QWidget& mainWindow);
  ~ScreenPick() override;

  void start();
  void close();
  // From the command to the main window shown again.
  [[nodiscard]] bool isRunning() const;
  // The picker's sample from the next pick on (ScreenPicker::setSampleSize).
  void setSampleSize(int size) { m_sampleSize = size; }
  // Each picker takes one colour and closes (ScreenPicker::setPickOnce), told by picked().
  void setPickOnce(bool once) { m_pickOnce = once; }
  // The still even where the desktop streams the screen live.
  void setStillOnly(bool stillOnly);
  // Whether the desktop streams the screen, so that the still can be chosen instead.
  [[nodiscard]] bool streamsLive() const;

 Q_SIGNALS:
  // The pick is over: the picker closed, the portal's colour was taken, or the pick failed.
  void ended();
  // One pick took this colour; ended() follows.
  void picked(ColorValue color);

 private:
  void openPickerOver(Screen& screen, PickSource::Kind kind);
  void takeSource(PickSource& source);
  void leave();
  void end();
  void comeBack();
  void giveWay(const PickFailure& failure);
  void passKey(Qt::Key key, bool press);
  void unbindKeys();
  void noteFallback(const QString& notice);
  void showStill(const QImage& still, bool showsPointer);
  void takeColor(const QColor& color);
  void fail(const PickFailure& failure, PickSource::Kind source);

  Services m_services;
  CurrentColor& m_mainColor;
  QWidget& m_mainWindow;
  QPointer<ScreenPicker> m_picker;
  PickSource::Kind m_pickerOver = PickSource::Kind::Still;  // what m_picker reads
  QPointer<WindowedScreen> m_still;  // the still or the live desktop, while the picker runs over it
  bool m_closed = false;
  bool m_starting = false;     // within start(): a walk that finds nothing is told at once
  bool m_away = false;         // the main window left for this pick, and has not come back yet
  bool m_keysBound = false;    // the picker's keys, on the desktop
  bool m_pointerTold = false;  // that the desktop's stills show the pointer
  QString m_fallbackNotice;    // why a live way gave way to the next still, until it is told
  bool m_fallbackTold = false;
  int m_sampleSize = 1;
  bool m_pickOnce = false;
};
