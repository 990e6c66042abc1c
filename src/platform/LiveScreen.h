#pragma once
// A screen that the desktop streams to the program where the program cannot read the screen
// itself (Wayland). Unlike the X server it has to be opened first, which may show the desktop's
// chooser and takes a moment, and it may stop while it runs. open() ends in exactly one of opened
// or failed, never before it returns; after opened, failed tells that the stream stopped. close()
// ends the stream at once and tells nothing. Readings are those of Screen, once opened. A pick
// takes it as a pick source (StreamSource).

#include <QObject>
#include <QString>

#include "platform/Screen.h"

class QWindow;

enum class LiveFailure {
  NoCast,         // the desktop offers no screen cast: no portal, or no such interface
  Cancelled,      // the user cancelled the chooser
  Refused,        // the portal (or the user) refused
  NoAnswer,       // no answer within the time allowed, or the portal left
  NoStream,       // PipeWire could not be reached, or the stream sent no frame in time
  Stopped,        // the stream or the desktop's session ended while it ran
  CaptureFailed,  // the desktop's own capture of the screen (KWin's, no stream) failed while it ran
};

class LiveScreen : public QObject, public Screen {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Ignored while opening or open. parent: the window that the screen is opened for, which a
  // dialog of the desktop's (a chooser) belongs to; may be null.
  virtual void open(QWindow* parent) = 0;
  virtual void close() = 0;
  // From open() until opened, failed or close().
  [[nodiscard]] virtual bool isOpening() const = 0;
  [[nodiscard]] virtual bool isOpen() const = 0;

 Q_SIGNALS:
  void opened();
  // detail: what went wrong, for the log.
  void failed(LiveFailure failure, const QString& detail);
};
