#pragma once
// The live screen on KWin (Plasma on Wayland), where no screen cast gives pixels: the pixels come
// from ScreenShot2's CaptureArea, one small capture at each of the picker's polls, and the pointer
// from a small KWin script that calls back over D-Bus whenever workspace.cursorPos changes. See
// KwinDesktop.h for KWin's logical coordinates and the picker's physical ones.
//
// open() starts the script (KwinScript: a private folder in XDG_RUNTIME_DIR, loaded through
// org.kde.KWin's /Scripting and run) and asks for a first capture, all without waiting; the
// screen is opened once the script's first position and the first capture have come. KWin takes
// captures only from a program that an installed desktop entry names by its absolute path and
// allows org.kde.KWin.ScreenShot2 (X-KDE-DBUS-Restricted-Interfaces): its NoAuthorized fails the
// opening as Refused; no KWin, no scripting or no such interface as NoCast; no answer within
// kOpenTimeout as NoAnswer.
//
// Once open, grab() asks KWin for the area and waits for it, at most kCaptureTimeout for the call
// and as long again for the pixels, so that the picker's poll never hangs on KWin; the area's
// picture serves pixel() too until the next poll, and the next polls while the pointer rests (for
// kRestingLifetimeMs). kMostFailedCaptures captures in a row that fail (or answer with a picture
// of another size than the area's) fail the screen as CaptureFailed; KWin leaving the bus (or its
// name passing to another), or KWin no longer running the script, as Stopped. The first capture,
// of one logical pixel, must be a screen's scale (KwinDesktop.h), or the opening fails as NoCast.
// The script's calls count only from the owner of KWin's name that loaded it: another peer cannot
// move the pointer. They are answered on a thread of their own, which keeps the latest position
// for the next time the pointer is asked for.
// close(), a failure and the destructor unload the script and remove its file.
//
// Keys come from the application's own windows, which have the focus while the picker runs.

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/LiveScreen.h"
#include "platform/WindowKeyTaps.h"
#include "platform/kwin/KwinDesktop.h"
#include "platform/kwin/KwinScript.h"

class QDBusMessage;
class QDBusPendingCall;

class KwinLiveScreen : public LiveScreen {
  Q_OBJECT
 public:
  // KWin's first capture takes 80 to 150 ms, later ones about 10.
  static constexpr std::chrono::milliseconds kOpenTimeout{3000};
  static constexpr std::chrono::milliseconds kCaptureTimeout{300};
  static constexpr int kMostFailedCaptures = 3;
  // Within a poll's time (100 ms), a capture answers pixel() and a grab inside it again.
  static constexpr qint64 kCaptureLifetimeMs = 50;
  // While the pointer rests, a capture serves the polls this long: each one costs KWin a repaint
  // of the whole scene (on a headless software renderer 60 % of a core at ten a second), and a
  // change of the screen under a still pointer is seen within this time.
  static constexpr qint64 kRestingLifetimeMs = 500;
  // How often KWin is asked whether it still runs the pointer's script: one that KWin dropped
  // leaves a pointer that no longer moves, which looks just like one at rest.
  static constexpr std::chrono::milliseconds kScriptCheckInterval{1000};

  explicit KwinLiveScreen(const QDBusConnection& bus, QObject* parent = nullptr);
  ~KwinLiveScreen() override;

  void open(QWindow* parent) override;
  void close() override;
  [[nodiscard]] bool isOpening() const override { return m_state == State::Opening; }
  [[nodiscard]] bool isOpen() const override { return m_state == State::Open; }

  [[nodiscard]] QPoint cursorPos() override;
  [[nodiscard]] bool knowsPointer() override {
    takeLatestPointer();
    return m_state == State::Open && m_pointer;
  }
  [[nodiscard]] bool isKeyDown(Qt::Key key) override { return m_keys.isDown(key); }
  [[nodiscard]] QImage grab(QRect area) override;
  [[nodiscard]] QSize size() override;

  void setOpenTimeout(std::chrono::milliseconds timeout) { m_openTimeout.setInterval(timeout); }
  // The screens as Qt has them, for tests of other layouts; read at open() otherwise.
  void setScreens(std::vector<ScreenLayout> screens, bool xwayland);
  // How many captures KWin answered so far.
  [[nodiscard]] int captureCount() const { return m_captures; }
  // How many of the script's positions this thread has taken so far: at most one for each time
  // the pointer is asked for, however often the script calls.
  [[nodiscard]] int pointerUpdateCount() const { return m_pointerUpdates; }

 private:
  enum class State { Closed, Opening, Open };
  struct Picture {
    QRect physical;  // what it shows, in the desktop's physical pixels
    QImage image;
    QElapsedTimer age;
    std::optional<QPointF> pointer;  // where the pointer was when it was taken
  };
  enum class CaptureError { None, Refused, Absent, NoAnswer, Other };

  class Receiver;
  void startFirstCapture();
  // The script's latest position, where one came since the last.
  void takeLatestPointer();
  void openedPart();
  void fail(LiveFailure failure, const QString& detail);
  // The physical area's picture from KWin, the desktop's parts of it; *error says why not.
  [[nodiscard]] std::optional<QImage> capture(QRect physical, CaptureError* error, QString* why);
  [[nodiscard]] static CaptureError errorKind(const QDBusMessage& reply);

  QDBusConnection m_bus;
  State m_state = State::Closed;
  unsigned m_generation = 0;  // of the openings, so that a closed one's late answers are dropped
  std::vector<ScreenLayout> m_screens;
  bool m_xwayland = false;
  bool m_screensGiven = false;
  KwinDesktop m_desktop;
  KwinScript m_script;                   // the pointer's, one of its own each opening
  QThread m_receiverThread;              // the receiver's, from the first opening
  std::unique_ptr<Receiver> m_receiver;  // on the bus while open, for the script
  std::optional<QPointF> m_pointer;      // logical, the script's last
  bool m_firstCaptured = false;
  Picture m_last;
  int m_failedCaptures = 0;
  int m_captures = 0;
  int m_pointerUpdates = 0;
  int m_count = 0;  // openings so far, which name the scripts
  QTimer m_openTimeout;
  QElapsedTimer m_opening;
  WindowKeyTaps m_keys;
};
