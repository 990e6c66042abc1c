#pragma once
// The loader's list of pick sources over fakes, in the loader's order: the screen read directly,
// the desktop's pixels, the streams, the portal's still and its colour, each where it is given.
// The still is told on the desktop that XDG_CURRENT_DESKTOP names when the list is made.

#include <memory>
#include <vector>

#include "platform/CaptureSource.h"
#include "platform/PickSources.h"
#include "platform/PortalColorSource.h"
#include "platform/PortalStillSource.h"
#include "platform/ScreenSource.h"
#include "platform/StreamSource.h"

struct FakeSources {
  Screen* screen = nullptr;
  ScreenCapture* capture = nullptr;
  PerScreenPlacement* placement = nullptr;
  std::vector<LiveScreen*> streams = {};
  ScreenPortal* portal = nullptr;

  [[nodiscard]] std::unique_ptr<PickSources> make() const {
    std::vector<std::unique_ptr<PickSource>> sources;
    if (screen) sources.push_back(std::make_unique<ScreenSource>(*screen));
    if (capture) sources.push_back(std::make_unique<CaptureSource>(*capture, placement));
    for (LiveScreen* stream : streams) sources.push_back(std::make_unique<StreamSource>(*stream));
    if (portal) {
      sources.push_back(std::make_unique<PortalStillSource>(*portal, runningDesktop(), false));
      sources.push_back(std::make_unique<PortalColorSource>(*portal));
    }
    return std::make_unique<PickSources>(std::move(sources), portal);
  }
};
