#pragma once
// The screen as a still, for desktops where the screen cannot be read live (Wayland, and rootless
// Xwayland): one picture of the whole desktop, taken by the desktop portal, shown full screen on
// every screen so that the user points at it as at the live desktop. Or the live desktop itself,
// where its pixels can be captured but its pointer not be read (wlroots' screencopy): then the
// windows are transparent and of the screen's size, not full screen (a compositor shows nothing
// beneath a full-screen window), and every reading is a capture of the desktop beneath them.
//
// Coordinates are physical pixels of the whole desktop, that is pixels of the still or of the
// capture. The windows report the pointer in logical coordinates of their screen; the pixels cover
// the union of the screens' logical geometries at one scale (their width over that union's width),
// so a logical point maps to them by that scale, at integer and fractional scales alike.
//
// The pointer comes from the mouse moves and enters of the still windows and of every widget in
// them, the picker's own included (the last one seen). The keys come from the press and release
// events of the application's windows, which have the keyboard focus here, through the same tap
// latch as on X11: a tap between two polls counts once at the next poll.
//
// The picker lives inside the still window of the primary screen, in a frame of its own with its
// title, rather than in a window that the desktop places where it likes and a Wayland client
// cannot move. There it moves out of the pointer's way: see host().

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/KeyTapLatch.h"
#include "platform/PerScreenPlacement.h"
#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/WindowLayer.h"

class QWidget;
class StillCapture;
class StillWindow;

class StillScreen : public QObject, public Screen {
  Q_OBJECT
 public:
  explicit StillScreen(const QImage& still, QObject* parent = nullptr);
  // Over the live desktop: live is open, and outlives this screen, as does placement, which puts
  // the windows over their screens where there are several (none: all are one screen's).
  explicit StillScreen(ScreenCapture& live, PerScreenPlacement* placement = nullptr,
                       QObject* parent = nullptr);
  ~StillScreen() override;

  // Shows the still full screen (or the transparent windows over the live desktop), one window
  // per screen. Windows that belong to the still, such
  // as dialogs, should be made transient for anchor() so that the desktop keeps them above it.
  void show();
  [[nodiscard]] QWidget* anchor() const;

  // Puts the picker, once shown, into a frame in the primary screen's still window, at its top
  // left. The picker moves to the screen's corner farthest from the pointer when the pointer comes
  // near it (within kNearMargin of its frame) from farther away, so that the pixels beneath it can
  // be reached. A pointer that comes near with Ctrl or a mouse button held reaches it on purpose:
  // it then stays until the pointer leaves its surroundings, so that it can be used.
  void host(QWidget& picker);
  // A line shown under the picker in its frame, from the next host() on.
  void setNotice(const QString& notice) { m_notice = notice; }
  // The picker's frame in its still window, in that window's logical coordinates; empty when
  // there is none.
  [[nodiscard]] QRect pickerPlace() const;
  static constexpr int kNearMargin = 16;
  // Over the still the picker has no window of its own to keep on top.
  [[nodiscard]] WindowLayer& pickerLayer() { return m_noLayer; }

  [[nodiscard]] QPoint cursorPos() override { return m_pointer; }
  // Not before the first enter or move over a still window.
  [[nodiscard]] bool knowsPointer() override { return m_pointerKnown; }
  [[nodiscard]] QColor pixel(QPoint at) override;
  [[nodiscard]] bool isKeyDown(Qt::Key key) override;
  [[nodiscard]] QImage grab(QRect area) override;
  [[nodiscard]] QSize size() override { return m_pixels->size(); }

  // The still's pixel under a logical point of the desktop.
  [[nodiscard]] QPoint physicalOf(QPointF logical) const;

 Q_SIGNALS:
  // Alt+S in a still window, where the picker's own access key cannot reach.
  void saveRequested();
  // A capture of the live desktop failed (why: for the log); its readings are null from now on.
  void captureFailed(const QString& why);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pointerAt(const StillWindow& window, QPointF logical, bool onPurpose);
  [[nodiscard]] StillWindow* hostWindow() const;

  StillScreen(std::unique_ptr<StillCapture> still, ScreenCapture* live, QObject* parent);

  std::unique_ptr<StillCapture> m_ownPixels;  // the still's
  ScreenCapture* m_pixels;
  PerScreenPlacement* m_placement = nullptr;
  QImage m_still;  // shown in the windows; none over the live desktop
  bool m_captureFailed = false;
  QString m_notice;
  QRect m_desktop;  // the union of the screens' logical geometries
  double m_scale = 1.0;
  std::vector<QPointer<StillWindow>> m_windows;
  QPoint m_pointer;
  QPointF m_logicalPointer;  // where m_pointer was read, in the desktop's logical points
  bool m_pointerKnown = false;
  QMap<Qt::Key, bool> m_held;
  KeyTapLatch m_latch;
  QElapsedTimer m_clock;
  NoWindowLayer m_noLayer;
  QPointer<QWidget> m_picker;
  QPointer<QWidget> m_pickerFrame;
  // Where the pointer is for the picker: away from it, in its surroundings after a move that
  // found no place clear of them, or near it on purpose, where it stays.
  enum class Near { Away, Around, InUse };
  Near m_nearPicker = Near::Away;
};
