#pragma once
// The screen as windows of the program's own, one over each screen, that hear the pointer, for
// desktops where the program cannot read the pointer itself (Wayland, and rootless Xwayland). Its
// pixels come from a ScreenCapture: a still of the whole desktop shown in the windows
// (StillScreen), or the live desktop beneath transparent ones (DesktopScreen).
//
// Coordinates are physical pixels of the whole desktop, that is pixels of the still or of the
// capture. The windows report the pointer in logical coordinates of their screen; the pixels cover
// the union of the screens' logical geometries at one scale (their width over that union's width),
// so a logical point maps to them by that scale, at integer and fractional scales alike.
//
// The pointer comes from the mouse moves and enters of the windows and of every widget in them,
// the picker's own included (the last one seen). The keys come from the press and release events
// of the application's windows, which have the keyboard focus here (WindowKeyTaps, as for a
// streamed screen): a tap between two polls counts once at the next poll.
//
// The picker lives inside the window of the primary screen, in a frame of its own with its title,
// rather than in a window that the desktop places where it likes and a Wayland client cannot
// move. There it moves out of the pointer's way: see host().

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/WindowKeyTaps.h"
#include "platform/WindowLayer.h"

class QScreen;
class QWidget;
class StillWindow;

class WindowedScreen : public QObject, public Screen {
  Q_OBJECT
 public:
  ~WindowedScreen() override;

  // Shows the windows, one per screen. Windows that belong to the screen, such as dialogs, should
  // be made transient for anchor() so that the desktop keeps them above it.
  void show();
  [[nodiscard]] QWidget* anchor() const;

  // Puts the picker, once shown, into a frame in the primary screen's window, at its top
  // left. The picker moves to the screen's corner farthest from the pointer when the pointer comes
  // near it (within kNearMargin of its frame) from farther away, so that the pixels beneath it can
  // be reached. A pointer that comes near with Ctrl or a mouse button held reaches it on purpose:
  // it then stays until the pointer leaves its surroundings, so that it can be used.
  void host(QWidget& picker);
  // A line shown under the picker in its frame, from the next host() on.
  void setNotice(const QString& notice) { m_notice = notice; }
  // The picker's frame in its window, in that window's logical coordinates; empty when
  // there is none.
  [[nodiscard]] QRect pickerPlace() const;
  static constexpr int kNearMargin = 16;
  // Over the windows the picker has no window of its own to keep on top.
  [[nodiscard]] WindowLayer& pickerLayer() { return m_noLayer; }

  [[nodiscard]] QPoint cursorPos() override { return m_pointer; }
  // Not before the first enter or move over a window.
  [[nodiscard]] bool knowsPointer() override { return m_pointerKnown; }
  [[nodiscard]] bool isKeyDown(Qt::Key key) override { return m_keys.isDown(key); }
  [[nodiscard]] QImage grab(QRect area) override;
  [[nodiscard]] QSize size() override { return m_pixels.size(); }

  // The pixel under a logical point of the desktop.
  [[nodiscard]] QPoint physicalOf(QPointF logical) const;

 Q_SIGNALS:
  // Alt+S in a window, where the picker's own access key cannot reach.
  void saveRequested();

 protected:
  // pixels: open, and outliving the screen; still: what the windows show (none: they are
  // transparent).
  WindowedScreen(ScreenCapture& pixels, const QImage& still, QObject* parent);

  // Titles and shows the screen's window: number counts the screens from 1 where there are
  // several (count), else 0.
  virtual void showWindow(StillWindow& window, QScreen& screen, int number, qsizetype count) = 0;
  // The window's top left on the desktop, in logical points.
  [[nodiscard]] virtual QPoint originOf(const StillWindow& window) const = 0;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pointerAt(const StillWindow& window, QPointF logical, bool onPurpose);
  [[nodiscard]] StillWindow* hostWindow() const;

  ScreenCapture& m_pixels;
  QImage m_still;  // shown in the windows; none over the live desktop
  QString m_notice;
  QRect m_desktop;  // the union of the screens' logical geometries
  double m_scale = 1.0;
  std::vector<QPointer<StillWindow>> m_windows;
  QPoint m_pointer;
  QPointF m_logicalPointer;  // where m_pointer was read, in the desktop's logical points
  bool m_pointerKnown = false;
  WindowKeyTaps m_keys;
  NoWindowLayer m_noLayer;
  QPointer<QWidget> m_picker;
  QPointer<QWidget> m_pickerFrame;
  // Where the pointer is for the picker: away from it, in its surroundings after a move that
  // found no place clear of them, or near it on purpose, where it stays.
  enum class Near { Away, Around, InUse };
  Near m_nearPicker = Near::Away;
};
