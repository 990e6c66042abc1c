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
// later. Times are milliseconds on one monotonic clock of the caller's. Keys are Qt's names for
// them; the latch keeps any it is fed or asked about.

#include <QtCore/qnamespace.h>
#include <cstdint>
#include <vector>

class KeyTapLatch {
 public:
  static constexpr std::int64_t kTapLifetimeMs = 1000;

  void press(Qt::Key key, std::int64_t atMs);
  // A release whose press was never seen is ignored.
  void release(Qt::Key key);
  // Whether the key counts as down at this poll; heldNow is the key map's answer.
  [[nodiscard]] bool isDown(Qt::Key key, bool heldNow, std::int64_t nowMs);

 private:
  struct KeyState {
    Qt::Key key;
    bool down = false;  // by the events seen
    bool pressedSincePoll = false;
    bool tapped = false;      // a whole press and release since the last poll
    bool heldUnseen = false;  // the key map showed the key held before its press arrived
    std::int64_t pressedAt = 0;
  };

  // The key's state, new when the key was not met before.
  [[nodiscard]] KeyState& state(Qt::Key key);

  // A keyboard has a few dozen keys, and a poll asks for one or two: a flat list, in the order
  // the keys were met.
  std::vector<KeyState> m_keys;
};
