#pragma once
// KWin's still, live screen and window layer on the session bus, for the loader, which names no
// D-Bus type.

#include <chrono>
#include <memory>
#include <optional>

class LiveScreen;
class PickSource;
class WindowLayer;

// KWin's still, without the pointer (KwinStillPortal), listed before the portal's, which takes
// over where KWin takes none. timeout: how long KWin may take for a still; when not given, a few
// seconds.
[[nodiscard]] std::unique_ptr<PickSource> sessionBusKwinStills(
    std::optional<std::chrono::milliseconds> timeout);

// The main window's way out of a pick and back through KWin's scripts, natively on KWin: none
// where KWin is not on the bus.
[[nodiscard]] std::unique_ptr<WindowLayer> sessionBusKwinWindowLayer();

// The live screen from KWin's captures and a script's pointer (KwinLiveScreen). Nothing of it
// runs before it is opened.
[[nodiscard]] std::unique_ptr<LiveScreen> sessionBusKwinLiveScreen();
