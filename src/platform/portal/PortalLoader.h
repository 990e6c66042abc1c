#pragma once
// The screen portal and the global keys on the session bus, for the loader, which names no D-Bus
// type.

#include <chrono>
#include <memory>
#include <optional>

class GlobalKeys;
class ScreenPortal;

// answerTimeout: how long a request may wait for the portal's answer; when not given, half a
// minute for a still and two for a colour.
[[nodiscard]] std::unique_ptr<ScreenPortal> sessionBusPortal(
    std::optional<std::chrono::milliseconds> answerTimeout);

// The portal's global keys, asked for at the first bind.
[[nodiscard]] std::unique_ptr<GlobalKeys> sessionBusGlobalKeys();
