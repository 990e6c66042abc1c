#pragma once
// KWin's still and window layer on the session bus, for the loader, which names no D-Bus type.

#include <chrono>
#include <memory>
#include <optional>

class LiveScreen;
class ScreenPortal;
class WindowLayer;

// desktopPortal answers what KWin does not take, and all but stills. timeout: how long KWin may
// take for a still; when not given, a few seconds.
[[nodiscard]] std::unique_ptr<ScreenPortal> sessionBusKwinStills(
    std::unique_ptr<ScreenPortal> desktopPortal, std::optional<std::chrono::milliseconds> timeout);

// The main window's way out of a pick and back through KWin's scripts, natively on KWin: none
// where KWin is not on the bus.
[[nodiscard]] std::unique_ptr<WindowLayer> sessionBusKwinWindowLayer();

// The live screen from KWin's captures and a script's pointer (KwinLiveScreen). Nothing of it
// runs before it is opened.
[[nodiscard]] std::unique_ptr<LiveScreen> sessionBusKwinLiveScreen();
