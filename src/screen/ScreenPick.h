#pragma once
// One pick from the screen, from the menu command to the main window shown again.
//
// start() chooses the way: the live screen where it can be read (X11); else, on a single screen,
// the live desktop's pixels captured where the desktop gives them (wlroots), under transparent
// windows that hear the pointer (StillScreen over a ScreenCapture); else the screen that the
// desktop streams (LiveScreen); else the desktop's portal. A capture or stream that cannot be had,
// or fails while the picker runs, gives way to the portal's still; for a stream, the picker over
// that still says why once in the run.
// The portal is first asked what it offers, with the main window still shown; it then either
// hands back a still of the whole desktop, over which the screen picker runs full screen
// (StillScreen), or, where it takes no stills, one colour of its own picking, which goes straight
// into the main window's colour fields. The main window leaves for the pick through the window
// layer, hears of its end through ended() and then comes back through the layer; a failure is told
// to the user once the main window is back. Where the desktop failed or refused the still but has a
// colour picker of its own, the message offers that picker, whose colour goes to the main window as
// a pick's would. close() ends a pick for good, as the main window's close does: what the portal
// still answers afterwards is dropped.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "color/ColorCode.h"
#include "platform/LiveScreen.h"
#include "platform/ScreenPortal.h"
#include "platform/Services.h"

class CurrentColor;
class QWidget;
class ScreenPicker;
class StillScreen;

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
  void setStillOnly(bool stillOnly) { m_stillOnly = stillOnly; }

 Q_SIGNALS:
  // The pick is over: the picker closed, the portal's colour was taken, or the pick failed.
  void ended();
  // One pick took this colour; ended() follows.
  void picked(ColorValue color);

 private:
  void openPickerOver(Screen& screen);
  void leave();
  void end();
  void comeBack();
  void pickThroughPortal();
  bool pickLive();
  void fallBackFromLive(LiveFailure failure, const QString& detail);
  void passKey(Qt::Key key, bool press);
  void noteFallback(const QString& notice);
  bool pickFromCapture();
  void captureFailed(const QString& why);
  void takeOffer(const PortalOffer& offer);
  void showStill(const QImage& still);
  void takeColor(const QColor& color);
  void fail(PortalFailure failure);
  void pickColorThroughPortal();

  Services m_services;
  CurrentColor& m_mainColor;
  QWidget& m_mainWindow;
  QPointer<ScreenPicker> m_picker;
  QPointer<StillScreen> m_still;  // the desktop's still, while the picker runs over it
  QTimer m_settle;                // the wait for the hidden main window to leave the screen
  PortalOffer m_offer;            // what the portal said it offers, at this pick's start
  bool m_askForStill = false;     // else for a colour, where the portal takes no stills
  bool m_askingOffers = false;    // the portal is asked what it offers; nothing is hidden yet
  bool m_closed = false;
  bool m_away = false;         // the main window left for this pick, and has not come back yet
  bool m_pointerTold = false;  // that the desktop's stills show the pointer
  bool m_stillOnly = false;
  // The live screen failed in a way that the next pick would meet again (no cast, a refusal, a
  // cancelled chooser): the rest of the run takes the still without asking.
  bool m_liveGivenUp = false;
  QString m_fallbackNotice;  // why the live screen gave way to the next still, until it is told
  bool m_fallbackTold = false;
  int m_sampleSize = 1;
  bool m_pickOnce = false;
};
