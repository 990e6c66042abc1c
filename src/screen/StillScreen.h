#pragma once
// The screen as a still, for desktops where the screen cannot be read live (Wayland, and rootless
// Xwayland): one picture of the whole desktop, taken by the desktop portal, shown full screen on
// every screen so that the user points at it as at the live desktop.
//
// Coordinates are physical pixels of the whole desktop, that is pixels of the still. The windows
// report the pointer in logical coordinates of their screen; the still covers the union of the
// screens' logical geometries at one scale (the still's width over that union's width), so a
// logical point maps to the still by that scale, at integer and fractional scales alike.
//
// The pointer comes from the still windows' mouse moves (the last one seen, also while the pointer
// rests on the picker's own window). The keys come from the press and release events of the
// application's windows, which have the keyboard focus here, through the same tap latch as on
// X11: a tap between two polls counts once at the next poll.

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <vector>

#include "platform/KeyTapLatch.h"
#include "platform/Screen.h"

class QWidget;
class StillWindow;

class StillScreen : public QObject, public Screen {
  Q_OBJECT
 public:
  explicit StillScreen(const QImage& still, QObject* parent = nullptr);
  ~StillScreen() override;

  // Shows the still full screen, one window per screen. Windows that belong to the still, such
  // as the picker, should be made transient for anchor() so that the desktop keeps them above it.
  void show();
  [[nodiscard]] QWidget* anchor() const;

  [[nodiscard]] QPoint cursorPos() override { return m_pointer; }
  // Not before the first enter or move over a still window.
  [[nodiscard]] bool knowsPointer() override { return m_pointerKnown; }
  [[nodiscard]] QColor pixel(QPoint at) override;
  [[nodiscard]] bool isKeyDown(Qt::Key key) override;
  [[nodiscard]] QImage grab(QRect area) override;
  [[nodiscard]] QSize size() override { return m_still.size(); }

  // The still's pixel under a logical point of the desktop.
  [[nodiscard]] QPoint physicalOf(QPointF logical) const;

 Q_SIGNALS:
  // Alt+S in a still window, where the picker's own access key cannot reach.
  void saveRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QImage m_still;
  QRect m_desktop;  // the union of the screens' logical geometries
  double m_scale = 1.0;
  std::vector<QPointer<StillWindow>> m_windows;
  QPoint m_pointer;
  bool m_pointerKnown = false;
  QMap<Qt::Key, bool> m_held;
  KeyTapLatch m_latch;
  QElapsedTimer m_clock;
};
