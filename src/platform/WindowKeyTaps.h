#pragma once
// The keys that the application's own windows receive, for a screen that the desktop streams and
// that sees no key of its own (Wayland): while started, an event filter on the application feeds
// each press and release of a widget's into a tap latch, so that a tap between two polls counts
// once at the next poll, as on X11. Repeats of a held key are the same press.

#include <QElapsedTimer>
#include <QMap>
#include <QObject>

#include "platform/KeyTapLatch.h"

class WindowKeyTaps : public QObject {
  Q_OBJECT
 public:
  explicit WindowKeyTaps(QObject* parent = nullptr);

  // Listens from now on; stop() forgets every key seen.
  void start();
  void stop();
  // Whether the key counts as down at this poll (KeyTapLatch::isDown).
  [[nodiscard]] bool isDown(Qt::Key key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMap<Qt::Key, bool> m_held;
  KeyTapLatch m_latch;
  QElapsedTimer m_clock;
};
