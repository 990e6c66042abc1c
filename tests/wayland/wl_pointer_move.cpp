// A pointer device for a headless compositor, which has none: it places the pointer at a point of
// the output layout, in logical (layout) coordinates, as the compositor's own IPC does.
//
//   wl_pointer_move X Y     moves the pointer there and exits
//   wl_pointer_move --stdin keeps the device, so the seat keeps a pointer, says "ready" and
//                           reads commands: "move X Y", "press BUTTON", "release BUTTON"
//                           (BUTTON is left, right, middle or a Linux button code); each one is
//                           answered with "ok" once the compositor has it, or "error: ...".
//
// A session keeps one device for its whole life: sway 1.7 crashes when the seat's only pointer
// comes and goes at once while Xwayland runs, since Xwayland still asks for the pointer it was
// offered.

#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "virtual-pointer-client.h"
#include "xdg-output-client.h"

namespace {

// Absolute positions are sent as fractions of the layout; this many steps per logical pixel keep
// the fractional part, which matters at scale 2 where half a logical pixel is a physical one.
constexpr unsigned kStepsPerPixel = 256;
constexpr int kUsageError = 2;
constexpr int kSessionError = 1;

struct OutputBox {
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
};

void watchOutput(struct Client& client, OutputBox* box);

struct Client {
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
  zxdg_output_manager_v1* outputManager = nullptr;
  zwlr_virtual_pointer_v1* pointer = nullptr;
  std::vector<OutputBox*> outputs;
};

void onLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* box = static_cast<OutputBox*>(data);
  box->x = x;
  box->y = y;
}
void onLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  auto* box = static_cast<OutputBox*>(data);
  box->width = width;
  box->height = height;
}
void onDone(void*, zxdg_output_v1*) {}
void onName(void*, zxdg_output_v1*, const char*) {}
void onDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {onLogicalPosition, onLogicalSize, onDone,
                                                    onName, onDescription};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* client = static_cast<Client*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !client->seat) {
    client->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    client->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    client->outputManager = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 2));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto* box = new OutputBox;
    box->output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    client->outputs.push_back(box);
    if (client->outputManager) watchOutput(*client, box);
  }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

uint32_t nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

struct Layout {
  int x = 0, y = 0, width = 0, height = 0;
};

// Each output's place in the layout follows its changes, such as a new scale, as events arrive.
void watchOutput(Client& client, OutputBox* box) {
  box->xdgOutput = zxdg_output_manager_v1_get_xdg_output(client.outputManager, box->output);
  zxdg_output_v1_add_listener(box->xdgOutput, &kXdgOutputListener, box);
}

// The bounding box of all outputs, which absolute pointer motion is relative to.
std::optional<Layout> layoutBox(const Client& client) {
  int left = std::numeric_limits<int>::max(), top = left;
  int right = std::numeric_limits<int>::min(), bottom = right;
  for (const OutputBox* box : client.outputs) {
    if (box->width <= 0 || box->height <= 0) continue;
    left = std::min(left, box->x);
    top = std::min(top, box->y);
    right = std::max(right, box->x + box->width);
    bottom = std::max(bottom, box->y + box->height);
  }
  if (right <= left || bottom <= top) return std::nullopt;
  return Layout{left, top, right - left, bottom - top};
}

bool parseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(value);
}

std::optional<uint32_t> parseButton(const std::string& text) {
  if (text == "left") return BTN_LEFT;
  if (text == "right") return BTN_RIGHT;
  if (text == "middle") return BTN_MIDDLE;
  double code = 0;
  if (!parseNumber(text, code) || code < BTN_MISC || code > KEY_MAX || code != std::floor(code))
    return std::nullopt;
  return static_cast<uint32_t>(code);
}

// Sends one command and waits until the compositor has handled it; returns an error text.
std::string perform(Client& client, const std::vector<std::string>& words) {
  if (words.size() == 3 && words[0] == "move") {
    double x = 0, y = 0;
    if (!parseNumber(words[1], x) || !parseNumber(words[2], y)) return "not a point";
    const std::optional<Layout> layout = layoutBox(client);
    if (!layout) return "the compositor shows no output";
    // The request carries unsigned offsets; the compositor keeps the pointer inside anyway.
    const double fx = std::clamp(x - layout->x, 0.0, double(layout->width));
    const double fy = std::clamp(y - layout->y, 0.0, double(layout->height));
    zwlr_virtual_pointer_v1_motion_absolute(
        client.pointer, nowMs(), static_cast<uint32_t>(std::lround(fx * kStepsPerPixel)),
        static_cast<uint32_t>(std::lround(fy * kStepsPerPixel)), layout->width * kStepsPerPixel,
        layout->height * kStepsPerPixel);
  } else if (words.size() == 2 && (words[0] == "press" || words[0] == "release")) {
    const std::optional<uint32_t> button = parseButton(words[1]);
    if (!button) return "unknown button " + words[1];
    zwlr_virtual_pointer_v1_button(
        client.pointer, nowMs(), *button,
        words[0] == "press" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  } else {
    return "unknown command";
  }
  zwlr_virtual_pointer_v1_frame(client.pointer);
  if (wl_display_roundtrip(client.display) < 0) return "the compositor closed the connection";
  return {};
}

std::vector<std::string> splitWords(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

int usage() {
  std::fprintf(stderr, "usage: wl_pointer_move X Y | wl_pointer_move --stdin\n");
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  const bool interactive = argc == 2 && std::strcmp(argv[1], "--stdin") == 0;
  if (!interactive && argc != 3) return usage();

  Client client;
  client.display = wl_display_connect(nullptr);
  if (!client.display) {
    std::fprintf(stderr, "wl_pointer_move: cannot connect to the Wayland display\n");
    return kSessionError;
  }
  wl_registry* registry = wl_display_get_registry(client.display);
  wl_registry_add_listener(registry, &kRegistryListener, &client);
  wl_display_roundtrip(client.display);
  if (!client.manager) {
    std::fprintf(stderr, "wl_pointer_move: the compositor offers no virtual pointer\n");
    return kSessionError;
  }
  if (!client.outputManager) {
    std::fprintf(stderr, "wl_pointer_move: the compositor tells no output layout\n");
    return kSessionError;
  }
  for (OutputBox* box : client.outputs)
    if (!box->xdgOutput) watchOutput(client, box);
  client.pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(client.manager, client.seat);
  // The outputs' places arrive, and the seat announces its new pointer before the first motion,
  // so clients see that motion.
  wl_display_roundtrip(client.display);

  int status = 0;
  if (interactive) {
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
      const std::vector<std::string> words = splitWords(line);
      if (words.empty()) continue;
      const std::string error = perform(client, words);
      std::cout << (error.empty() ? "ok" : "error: " + error) << std::endl;
    }
  } else {
    const std::string error = perform(client, {"move", argv[1], argv[2]});
    if (!error.empty()) {
      std::fprintf(stderr, "wl_pointer_move: %s\n", error.c_str());
      status = usage();
    }
  }

  zwlr_virtual_pointer_v1_destroy(client.pointer);
  for (OutputBox* box : client.outputs) {
    if (box->xdgOutput) zxdg_output_v1_destroy(box->xdgOutput);
    wl_output_destroy(box->output);
    delete box;
  }
  zwlr_virtual_pointer_manager_v1_destroy(client.manager);
  if (client.outputManager) zxdg_output_manager_v1_destroy(client.outputManager);
  if (client.seat) wl_seat_destroy(client.seat);
  wl_registry_destroy(registry);
  wl_display_roundtrip(client.display);
  wl_display_disconnect(client.display);
  return status;
}
