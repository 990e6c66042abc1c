#include "platform/KeyTapLatch.h"

#include <algorithm>

KeyTapLatch::KeyState& KeyTapLatch::state(Qt::Key key) {
  const auto found = std::ranges::find(m_keys, key, &KeyState::key);
  if (found != m_keys.end()) return *found;
  return m_keys.emplace_back(KeyState{.key = key});
}

void KeyTapLatch::press(Qt::Key key, std::int64_t atMs) {
  KeyState& s = state(key);
  // A repeated press without a release is the same press.
  if (s.down) return;
  s.down = true;
  // The key map already showed this press at a poll: it began before that poll.
  if (s.heldUnseen) {
    s.heldUnseen = false;
    return;
  }
  s.pressedSincePoll = true;
  s.pressedAt = atMs;
}

void KeyTapLatch::release(Qt::Key key) {
  KeyState& s = state(key);
  if (!s.down) return;
  s.down = false;
  if (s.pressedSincePoll) s.tapped = true;
  s.pressedSincePoll = false;
}

bool KeyTapLatch::isDown(Qt::Key key, bool heldNow, std::int64_t nowMs) {
  KeyState& s = state(key);
  const bool fresh = nowMs - s.pressedAt <= kTapLifetimeMs;
  // A press seen whose release is still on its way, while the key map shows the key up: the
  // release came before this poll, so the press was a tap all the same.
  const bool releaseUnseen = s.down && s.pressedSincePoll && !heldNow;
  const bool tap = (s.tapped || releaseUnseen) && fresh;

  // From here on everything belongs to the time before this poll.
  s.tapped = false;
  s.pressedSincePoll = false;
  s.heldUnseen = heldNow && !s.down;
  return heldNow || tap;
}
