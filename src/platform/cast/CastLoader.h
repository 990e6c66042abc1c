#pragma once
// The screen cast on the session bus, for the loader, which names no D-Bus type.

#include <memory>

class LiveScreen;

// The restore token kept at castTokenPath().
[[nodiscard]] std::unique_ptr<LiveScreen> sessionBusCastScreen();
