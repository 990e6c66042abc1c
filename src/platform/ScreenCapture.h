#pragma once
// The desktop's pixels read on demand, where the desktop gives them but not the pointer (wlroots'
// screencopy on Wayland): the screen picker then runs over transparent windows of its own, which
// hear the pointer, and reads each poll's square through capture(). Positions are physical pixels
// of the whole desktop, as in Screen. A pick takes it as a pick source (CaptureSource).
//
// open() connects and learns the outputs, bounded in time; close() ends the connection, so that
// nothing is asked of the desktop afterwards. Every reading is answered within a short time or
// fails, never blocks for good: a desktop that stalls fails the capture.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;

  // Whether captures can be asked from now on; failure() says why not. Open already: true.
  [[nodiscard]] virtual bool open() = 0;
  virtual void close() = 0;
  // The area's pixels (RGB32); parts of it off the desktop are black. Null when the capture fails,
  // which failure() then explains.
  [[nodiscard]] virtual QImage capture(QRect area) = 0;
  // The desktop's size in physical pixels, once open.
  [[nodiscard]] virtual QSize size() const = 0;
  // What went wrong last, for the log.
  [[nodiscard]] virtual QString failure() const = 0;
};
