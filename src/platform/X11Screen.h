#pragma once
// The screen over X11, asked through Qt's own X connection. The pointer comes from the root
// window in physical pixels (QCursor::pos() is in device-independent pixels, wrong under
// scaling); pixels are read with GetImage and decoded through the root visual's colour masks;
// keys are looked up in the server's key map, a poll like the picker's own, and XInput 2 raw key
// events add the taps that began and ended between two polls.
//
// A poll's cost is its round trips to the server, not its pixels. So the key map is asked for
// together with the pointer, and key tests within a few milliseconds of that answer from it; the
// screen's size is asked for at most once a second.

#include <QElapsedTimer>
#include <QHash>

#include "Screen.h"
#include "X11KeyEvents.h"

struct xcb_connection_t;

class X11Screen : public Screen {
 public:
  explicit X11Screen(xcb_connection_t* connection);

  [[nodiscard]] QPoint cursorPos() override;
  [[nodiscard]] QColor pixel(QPoint at) override;
  [[nodiscard]] bool isKeyDown(PickerKey key) override;
  [[nodiscard]] QImage grab(QRect area) override;
  [[nodiscard]] QSize size() override;

 private:
  // The key map's answer alone.
  [[nodiscard]] bool isKeyHeld(PickerKey key);
  [[nodiscard]] QList<std::uint8_t> keyCodes(std::uint32_t keysym);
  void storeKeymap(const std::uint8_t* keys);

  xcb_connection_t* m_connection;
  std::uint32_t m_root;
  QSize m_size;
  std::uint32_t m_masks[3];  // red, green, blue
  std::uint8_t m_depth;
  QHash<std::uint32_t, QList<std::uint8_t>> m_keyCodes;
  std::uint8_t m_keymap[32] = {};
  QElapsedTimer m_keymapAge;  // invalid until a key map was read
  QElapsedTimer m_sizeAge;
  X11KeyEvents m_keyEvents;  // taps between polls
};
