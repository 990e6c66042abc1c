#pragma once
// KWin's still on the session bus, for the loader, which names no D-Bus type.

#include <chrono>
#include <memory>
#include <optional>

class ScreenPortal;

// desktopPortal answers what KWin does not take, and all but stills. timeout: how long KWin may
// take for a still; when not given, a few seconds.
[[nodiscard]] std::unique_ptr<ScreenPortal> sessionBusKwinStills(
    std::unique_ptr<ScreenPortal> desktopPortal, std::optional<std::chrono::milliseconds> timeout);
