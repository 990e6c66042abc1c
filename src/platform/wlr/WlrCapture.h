#pragma once
// The desktop's pixels through wlroots' screencopy (zwlr_screencopy_manager_v1), on a Wayland
// connection of its own to $WAYLAND_DISPLAY: the program's windows may be Qt's on Wayland or on
// Xwayland alike. Nothing connects before open(), which learns the outputs' places from wl_output
// and xdg-output (OutputLayout) and fails where the compositor has no screencopy, no shared
// memory, or an output turned or mirrored (its copies would come turned).
//
// capture() asks each output under the area for a region (no cursor drawn in) into a wl_shm
// buffer, kept for the next capture of that size, and reads it as a picture (ShmImage). Every
// wait for the compositor is bounded: an answer that takes longer than kAnswerTimeout fails the
// capture, as does a broken connection.

#include <chrono>
#include <memory>

#include "platform/ScreenCapture.h"

class WlrCapture : public ScreenCapture {
 public:
  static constexpr std::chrono::milliseconds kOpenTimeout{1000};
  static constexpr std::chrono::milliseconds kAnswerTimeout{300};

  WlrCapture();
  ~WlrCapture() override;
  WlrCapture(const WlrCapture&) = delete;
  WlrCapture& operator=(const WlrCapture&) = delete;

  [[nodiscard]] bool open() override;
  void close() override;
  [[nodiscard]] QImage capture(QRect area) override;
  [[nodiscard]] QSize size() const override;
  [[nodiscard]] QString failure() const override { return m_failure; }

  // The connection's state and its listeners, all of Wayland's types, in the source file.
  struct Connection;

 private:
  bool fail(const QString& why);
  QImage failed(const QString& why);

  std::unique_ptr<Connection> m_connection;
  QString m_failure;
};
