#pragma once
// Key taps between two polls. The picker asks ten times a second whether a key is down, and the
// server's key map only knows the key's state at that moment: a tap of 20 to 80 ms between two
// polls is never seen. This latch is fed the presses and releases as they happen and answers each
// poll with the key map's state, or down once for a press that began and ended since the last
// poll of that key. A key held across polls reports exactly what the key map says, so a held key
// is down at no more polls than before.
//
// A tap waits for the next poll of its own key, however many polls of other keys come first, but
// not longer than kTapLifetimeMs after its press: a stale tap must not act on a picker opened
// later. Times are milliseconds on one monotonic clock of the caller's.

#include <array>
#include <cstdint>

#include "platform/PickerKey.h"

class KeyTapLatch {
 public:
  static constexpr std::int64_t kTapLifetimeMs = 1000;

  void press(PickerKey key, std::int64_t atMs);
  // A release whose press was never seen is ignored.
  void release(PickerKey key);
  // Whether the key counts as down at this poll; heldNow is the key map's answer.
  [[nodiscard]] bool isDown(PickerKey key, bool heldNow, std::int64_t nowMs);

 private:
  struct KeyState {
    bool down = false;  // by the events seen
    bool pressedSincePoll = false;
    bool tapped = false;      // a whole press and release since the last poll
    bool heldUnseen = false;  // the key map showed the key held before its press arrived
    std::int64_t pressedAt = 0;
  };

  [[nodiscard]] KeyState& state(PickerKey key) { return m_keys[static_cast<std::size_t>(key)]; }

  std::array<KeyState, 2> m_keys;
};
