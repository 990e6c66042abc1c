#pragma once
// The desktop's way to the screen where the program cannot read it (Wayland, rootless Xwayland):
// a still of the whole desktop, or, where the desktop offers no stills, one colour that the
// desktop picks itself. Each request, the question of what is offered too, ends in exactly one of
// offersRead, stillTaken, colorPicked or failed, never before the call returns. A pick takes
// its still and its colour as pick sources (PortalStillSource, PortalColorSource), once the walk
// over them (PickSources) has asked it what it offers.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

class QWindow;

enum class PortalFailure {
  NoPortal,    // no portal on the session bus
  NoStill,     // the portal has no such method
  Cancelled,   // the user cancelled
  NotTaken,    // cancelled sooner than anyone could have answered: the desktop failed to take it
  Refused,     // the portal (or the user) refused, and no more is known
  Denied,      // the user denied the still, and the desktop keeps that answer for later ones
  Unanswered,  // the desktop asked the user whether to allow stills, and had no answer in time
  BadFile,     // the still could not be opened, or was not a local file
  BadColor,    // the picked colour was not three numbers
  NoAnswer,    // no answer within the time allowed, or the portal left
};

// What the desktop offers.
struct PortalOffer {
  bool portal = false;
  bool still = false;
  bool pickColor = false;
};

class ScreenPortal : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // One request runs at a time: a request made while another runs is ignored. What the desktop
  // offers is told by offersRead, or by failed(NoAnswer) where the portal does not answer within
  // a few seconds. parent: the window that the request is made for, which a dialog of the
  // desktop's belongs to; may be null.
  virtual void requestOffers() = 0;
  virtual void requestStill(QWindow* parent) = 0;
  virtual void requestPickedColor(QWindow* parent) = 0;
  [[nodiscard]] virtual bool busy() const = 0;
  // Whether the still that stillTaken has just given shows the mouse pointer, drawn in where
  // it stood (KDE's portal draws it): a colour picked there is the pointer's, not the desktop's.
  [[nodiscard]] virtual bool stillShowsPointer() const { return false; }

 Q_SIGNALS:
  void offersRead(const PortalOffer& offer);
  void stillTaken(const QImage& still);
  void colorPicked(const QColor& color);
  // detail: what went wrong, for the log; the user is told by failure alone.
  void failed(PortalFailure failure, const QString& detail);
};
