// The least a 10 Hz screen picker can do, as a yardstick for bench_idle: every 100 ms it asks the
// X server where the pointer is and which keys are down, and reads the 100 × 100 square around the
// pointer, which the picker's magnifier shows. As the picker does, it sends the square's request
// along with the pointer's when the pointer has not moved (one round trip) and after the pointer's
// answer when it has (two). It draws nothing and handles no events. Runs until it is killed.

#include <poll.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTickMs = 100;
constexpr int kSide = 100;

xcb_get_image_cookie_t requestSquare(xcb_connection_t* c, const xcb_screen_t* screen, int x,
                                     int y) {
  const int left = std::clamp(x - kSide / 2, 0, screen->width_in_pixels - kSide);
  const int top = std::clamp(y - kSide / 2, 0, screen->height_in_pixels - kSide);
  return xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(left),
                       static_cast<std::int16_t>(top), kSide, kSide, ~0u);
}

}  // namespace

int main() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "bare_poll: no X display\n");
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  int lastX = -1, lastY = -1;
  for (;;) {
    poll(nullptr, 0, kTickMs);
    const auto pointerCookie = xcb_query_pointer(c, screen->root);
    const auto keymapCookie = xcb_query_keymap(c);
    const bool ahead = lastX >= 0;
    const auto aheadCookie =
        ahead ? requestSquare(c, screen, lastX, lastY) : xcb_get_image_cookie_t{};
    xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(c, pointerCookie, nullptr);
    std::free(xcb_query_keymap_reply(c, keymapCookie, nullptr));
    if (pointer == nullptr) return 1;
    const bool moved = pointer->root_x != lastX || pointer->root_y != lastY;
    if (ahead && moved) xcb_discard_reply(c, aheadCookie.sequence);
    const auto squareCookie =
        ahead && !moved ? aheadCookie : requestSquare(c, screen, pointer->root_x, pointer->root_y);
    std::free(xcb_get_image_reply(c, squareCookie, nullptr));
    lastX = pointer->root_x, lastY = pointer->root_y;
    std::free(pointer);
  }
}
