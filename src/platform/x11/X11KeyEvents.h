#pragma once
// Keys as the X server sees them happen, whichever window has the focus: XInput 2 raw key events
// selected on the root window of Qt's own connection, read from Qt's event stream by a native
// event filter. Those of every key mapped here (x11KeyCodes) feed a KeyTapLatch, so that a tap
// between two polls of the key map still counts at the next poll. On a server without XInput 2,
// or without an X connection, it stays inert and every poll is the key map's answer alone.

#include <cstdint>

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QList>

#include "platform/KeyTapLatch.h"

struct xcb_connection_t;

// A key code, and a key that one of its keysyms stands for.
struct X11KeyCode {
  std::uint8_t code;
  Qt::Key key;
};

// The keys mapped here, the function keys, Escape, letters and digits, on the key codes whose
// keyboard mapping holds one of their keysyms, in the order of the codes; empty when the mapping
// cannot be read. A code whose keysyms stand for two keys is listed for each.
[[nodiscard]] QList<X11KeyCode> x11KeyCodes(xcb_connection_t* connection);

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
  [[nodiscard]] bool isDown(Qt::Key key, bool heldNow);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  [[nodiscard]] bool selectRawKeys(bool on);

  xcb_connection_t* m_connection;
  std::uint32_t m_root = 0;
  std::uint8_t m_opcode = 0;
  bool m_listening = false;
  // Our selection added to whatever the connection had selected on the root for master devices.
  QList<std::uint32_t> m_previousMask;
  QList<X11KeyCode> m_keyCodes;
  KeyTapLatch m_latch;
  QElapsedTimer m_clock;
};
