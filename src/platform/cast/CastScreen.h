#pragma once
// The live screen through the desktop's screen cast (GNOME's way on Wayland): the portal's
// session (CastPortal) hands over PipeWire streams of the monitors (PipeWireCast), and the screen
// reads the pointer and the pixels from their newest frames. Nothing of it runs before open();
// close() ends the session and the streams at once.
//
// The restore token of each started session is kept (CastToken) so that the next open skips the
// chooser; a token the desktop no longer accepts is dropped and the start tried once more
// without it. A stream that sends no frame within kFirstFrameTimeout, or stops (its frames unread
// for PipeWireCast::kUnreadableBound too), fails the screen.
//
// Keys come from the application's own windows, which have the focus while the picker runs,
// through the tap latch as on X11.

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>

#include "platform/LiveScreen.h"
#include "platform/WindowKeyTaps.h"
#include "platform/cast/PipeWireCast.h"

class CastPortal;
class QDBusConnection;

class CastScreen : public LiveScreen {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kFirstFrameTimeout{2000};

  // tokenPath: where the restore token is kept.
  CastScreen(const QDBusConnection& bus, QString tokenPath, QObject* parent = nullptr);
  ~CastScreen() override;

  void open(QWindow* parent) override;
  void close() override;
  [[nodiscard]] bool isOpening() const override { return m_state == State::Opening; }
  [[nodiscard]] bool isOpen() const override { return m_state == State::Open; }

  [[nodiscard]] QPoint cursorPos() override;
  [[nodiscard]] bool knowsPointer() override;
  [[nodiscard]] bool isKeyDown(Qt::Key key) override;
  [[nodiscard]] QImage grab(QRect area) override;
  [[nodiscard]] QSize size() override;

  // How long the streams may take to send their first frames.
  void setFirstFrameTimeout(std::chrono::milliseconds timeout) { m_firstFrameTimeout = timeout; }

  // The PipeWire streams alone, bypassing the portal: remoteFd as the portal's (-1 for the
  // default remote). For tests of the frames.
  void openStreams(int remoteFd, const std::vector<CastSource>& sources);

 private:
  enum class State { Closed, Opening, Open };

  void onStarted(int remoteFd, const std::vector<CastSource>& sources, const QString& token);
  void onPortalFailed(LiveFailure failure, const QString& detail);
  void fail(LiveFailure failure, const QString& detail);

  CastPortal* m_portal;
  PipeWireCast m_cast;
  QString m_tokenPath;
  bool m_withToken = false;  // the start running passed the kept token
  State m_state = State::Closed;
  unsigned m_generation = 0;  // of the streams, so that a closed one's late news is dropped
  QTimer m_firstFrame;
  std::chrono::milliseconds m_firstFrameTimeout = kFirstFrameTimeout;
  QElapsedTimer m_opening;  // since open()
  QPoint m_lastPointer;
  WindowKeyTaps m_keys;
};
