#pragma once
// The desktop's way to the screen where the program cannot read it (Wayland, rootless Xwayland):
// a still of the whole desktop, or, where the desktop offers no stills, one colour that the
// desktop picks itself. Each request ends in exactly one of stillTaken, colorPicked or failed,
// never before the call returns.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

enum class PortalFailure {
  NoPortal,      // no portal on the session bus
  NoScreenshot,  // the portal has no such method
  Cancelled,     // the user cancelled
  Refused,       // the portal (or the user) refused
  BadFile,       // the still could not be opened, or was not a local file
  BadColor,      // the picked colour was not three numbers
  NoAnswer,      // no answer within the time allowed
};

// What the desktop offers.
struct PortalOffer {
  bool portal = false;
  bool screenshot = false;
  bool pickColor = false;
};

class ScreenPortal : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Asks the desktop at once, blocking for at most a few seconds.
  [[nodiscard]] virtual PortalOffer offers() const = 0;

  // One request runs at a time: a request made while another runs is ignored.
  virtual void requestScreenshot() = 0;
  virtual void requestPickedColor() = 0;
  [[nodiscard]] virtual bool busy() const = 0;

 Q_SIGNALS:
  void screenshotTaken(const QImage& still);
  void colorPicked(const QColor& color);
  // detail: what went wrong, for the log; the user is told by failure alone.
  void failed(PortalFailure failure, const QString& detail);
};
