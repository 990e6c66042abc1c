#include "X11Screen.h"

#include <xcb/xcb.h>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "X11KeyEvents.h"

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> own(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

xcb_screen_t* firstScreen(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

// The 8-bit value of the masked bits of a pixel.
int component(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  return width >= 8 ? static_cast<int>(value >> (width - 8))
                    : static_cast<int>(value * 255 / ((1u << width) - 1));
}

}  // namespace

X11Screen::X11Screen(xcb_connection_t* connection)
    : m_connection(connection), m_keyEvents(connection) {
  xcb_screen_t* screen = firstScreen(m_connection);
  m_root = screen->root;
  m_depth = screen->root_depth;
  m_size = QSize(screen->width_in_pixels, screen->height_in_pixels);
  m_masks[0] = 0xFF0000, m_masks[1] = 0xFF00, m_masks[2] = 0xFF;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == screen->root_visual) {
        m_masks[0] = v.data->red_mask, m_masks[1] = v.data->green_mask;
        m_masks[2] = v.data->blue_mask;
      }
    }
  }
}

QSize X11Screen::size() {
  // The setup's size is that of the server's start; a resize shows in the root's geometry.
  if (m_sizeAge.isValid() && m_sizeAge.elapsed() < 1000) return m_size;
  auto geometry =
      own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr));
  if (geometry) m_size = QSize(geometry->width, geometry->height);
  m_sizeAge.start();
  return m_size;
}

QPoint X11Screen::cursorPos() {
  // Both requests go out before either answer is awaited: one round trip for the two.
  const auto pointerCookie = xcb_query_pointer(m_connection, m_root);
  const auto keymapCookie = xcb_query_keymap(m_connection);
  auto pointer = own(xcb_query_pointer_reply(m_connection, pointerCookie, nullptr));
  auto keymap = own(xcb_query_keymap_reply(m_connection, keymapCookie, nullptr));
  if (keymap) storeKeymap(keymap->keys);
  return pointer ? QPoint(pointer->root_x, pointer->root_y) : QPoint();
}

void X11Screen::storeKeymap(const std::uint8_t* keys) {
  std::memcpy(m_keymap, keys, sizeof m_keymap);
  m_keymapAge.start();
}

QColor X11Screen::pixel(QPoint at) {
  if (!QRect(QPoint(0, 0), m_size).contains(at)) return {};
  const QImage pixel = grab(QRect(at, QSize(1, 1)));
  if (pixel.isNull()) return {};
  return QColor(pixel.pixel(0, 0)).toRgb();
}

QImage X11Screen::grab(QRect area) {
  if (area.isEmpty()) return {};
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  const QRect part = area & QRect(QPoint(0, 0), m_size);
  if (part.isEmpty()) return image;

  auto reply = own(xcb_get_image_reply(
      m_connection,
      xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                    static_cast<std::int16_t>(part.x()), static_cast<std::int16_t>(part.y()),
                    static_cast<std::uint16_t>(part.width()),
                    static_cast<std::uint16_t>(part.height()), ~0u),
      nullptr));
  if (!reply) return {};

  const std::uint8_t* data = xcb_get_image_data(reply.get());
  const int length = xcb_get_image_data_length(reply.get());
  const int rows = part.height();
  const int stride = rows > 0 ? length / rows : 0;
  const int bytesPerPixel = stride >= part.width() * 4 ? 4 : 2;
  const bool lsbFirst = xcb_get_setup(m_connection)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  const bool plain = bytesPerPixel == 4 && lsbFirst && m_masks[0] == 0xFF0000 &&
                     m_masks[1] == 0xFF00 && m_masks[2] == 0xFF;
  const QPoint offset = part.topLeft() - area.topLeft();
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y + offset.y())) + offset.x();
    if (plain) {
      for (int x = 0; x < part.width(); ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, row + 4 * x, 4);
        out[x] = 0xFF000000u | pixel;
      }
      continue;
    }
    for (int x = 0; x < part.width(); ++x) {
      const std::uint8_t* p = row + x * bytesPerPixel;
      std::uint32_t pixel = 0;
      for (int b = 0; b < bytesPerPixel; ++b)
        pixel |= std::uint32_t{p[b]} << (8 * (lsbFirst ? b : bytesPerPixel - 1 - b));
      out[x] = qRgb(component(pixel, m_masks[0]), component(pixel, m_masks[1]),
                    component(pixel, m_masks[2]));
    }
  }
  return image;
}

bool X11Screen::isKeyDown(PickerKey key) {
  return m_keyEvents.isDown(key, isKeyHeld(key));
}

bool X11Screen::isKeyHeld(PickerKey key) {
  constexpr std::uint32_t kF2Keysym = 0xFFBF;
  constexpr std::uint32_t kEscapeKeysym = 0xFF1B;
  const std::uint32_t keysym = key == PickerKey::F2 ? kF2Keysym : kEscapeKeysym;
  const QList<std::uint8_t> codes = keyCodes(keysym);
  if (codes.isEmpty()) return false;
  if (!m_keymapAge.isValid() || m_keymapAge.elapsed() > 5) {
    auto keymap =
        own(xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
    if (!keymap) return false;
    storeKeymap(keymap->keys);
  }
  for (std::uint8_t code : codes)
    if (m_keymap[code / 8] & (1 << (code % 8))) return true;
  return false;
}

QList<std::uint8_t> X11Screen::keyCodes(std::uint32_t keysym) {
  if (auto found = m_keyCodes.constFind(keysym); found != m_keyCodes.constEnd()) return *found;
  const QList<std::uint8_t> codes = x11KeyCodes(m_connection, keysym);
  m_keyCodes.insert(keysym, codes);
  return codes;
}
