#pragma once
// The picker's keys as the X server sees them happen, whichever window has the focus: XInput 2
// raw key events selected on the root window of Qt's own connection, read from Qt's event stream
// by a native event filter. They feed a KeyTapLatch, so that a tap between two polls of the key
// map still counts at the next poll. On a server without XInput 2, or without an X connection, it
// stays inert and every poll is the key map's answer alone.

#include <array>
#include <cstdint>

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QList>

#include "platform/KeyTapLatch.h"
#include "platform/PickerKey.h"

struct xcb_connection_t;

// The key codes whose keyboard mapping holds the keysym; empty when the mapping cannot be read.
[[nodiscard]] QList<std::uint8_t> x11KeyCodes(xcb_connection_t* connection, std::uint32_t keysym);

class X11KeyEvents : public QAbstractNativeEventFilter {
 public:
  // Starts listening on the connection, which must be that of the running QGuiApplication. The
  // end restores the root's selection as it was found, so several on one connection must end in
  // the reverse order of their start.
  explicit X11KeyEvents(xcb_connection_t* connection);
  ~X11KeyEvents() override;
  X11KeyEvents(const X11KeyEvents&) = delete;
  X11KeyEvents& operator=(const X11KeyEvents&) = delete;

  // Whether raw key events are selected and read.
  [[nodiscard]] bool isListening() const { return m_listening; }
  // Whether the key counts as down at this poll; heldNow is the server's key map's answer.
  [[nodiscard]] bool isDown(PickerKey key, bool heldNow);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  [[nodiscard]] bool selectRawKeys(bool on);

  xcb_connection_t* m_connection;
  std::uint32_t m_root = 0;
  std::uint8_t m_opcode = 0;
  bool m_listening = false;
  // Our selection added to whatever the connection had selected on the root for master devices.
  QList<std::uint32_t> m_previousMask;
  // For each key code, the picker key plus one; 0 for the keys the picker never asks for.
  std::array<std::uint8_t, 256> m_keyOfCode = {};
  KeyTapLatch m_latch;
  QElapsedTimer m_clock;
};
