#include "platform/x11/X11Screen.h"

#include <xcb/xcb.h>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QGuiApplication>

#include "platform/x11/X11KeyEvents.h"

// From Xlib, whose header cannot be included here: it declares a Screen of its own.
extern "C" char* XDisplayString(Display* display);

namespace {

// The calls of one poll follow its pointer request within this time: the key map and a capture
// sent along with that request answer for them.
constexpr qint64 kPollSpanMs = 5;
// The screen's size is asked for again after this time.
constexpr qint64 kSizeFreshMs = 1000;
// Captures up to this size, as the magnifier's are, go out ahead with the pointer's request and
// are kept for comparison with the next; a whole desktop is not.
constexpr qint64 kRepeatedPixels = 256 * 256;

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

// The display that Qt's connection was opened to, when the connection is Qt's; else nothing.
QByteArray qtDisplayName(xcb_connection_t* connection) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() != connection || x11->display() == nullptr) return {};
  return QByteArray(XDisplayString(x11->display()));
}

}  // namespace

X11Screen::X11Screen(xcb_connection_t* connection) : m_connection(connection) {
  m_keyEventsEnd.setSingleShot(true);
  m_keyEventsEnd.setInterval(static_cast<int>(KeyTapLatch::kTapLifetimeMs));
  QObject::connect(&m_keyEventsEnd, &QTimer::timeout, [this] { m_keyEvents.reset(); });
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

X11Screen::~X11Screen() {
  dropAhead();
  if (m_own) xcb_disconnect(m_own);
}

xcb_connection_t* X11Screen::requests() {
  if (!m_ownTried) {
    m_ownTried = true;
    const QByteArray display = qtDisplayName(m_connection);
    if (!display.isEmpty()) {
      m_own = xcb_connect(display.constData(), nullptr);
      if (xcb_connection_has_error(m_own)) {
        xcb_disconnect(m_own);
        m_own = nullptr;
      }
    }
  }
  if (m_own && xcb_connection_has_error(m_own)) {
    // The server went away or refused us; whatever Qt's connection still does is all there is.
    if (m_ahead.connection == m_own) m_ahead.pending = false;
    xcb_disconnect(m_own);
    m_own = nullptr;
  }
  return m_own ? m_own : m_connection;
}

void X11Screen::discardEvents() {
  if (!m_own) return;
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_own)) std::free(event);
}

bool X11Screen::sizeIsFresh() const {
  return m_sizeAge.isValid() && m_sizeAge.elapsed() < kSizeFreshMs;
}

QSize X11Screen::size() {
  // The setup's size is that of the server's start; a resize shows in the root's geometry.
  if (sizeIsFresh()) return m_size;
  xcb_connection_t* c = requests();
  storeSize(c, xcb_get_geometry(c, m_root));
  discardEvents();
  return m_size;
}

void X11Screen::storeSize(xcb_connection_t* c, xcb_get_geometry_cookie_t cookie) {
  auto geometry = own(xcb_get_geometry_reply(c, cookie, nullptr));
  if (geometry) m_size = QSize(geometry->width, geometry->height);
  m_sizeAge.start();
}

QPoint X11Screen::cursorPos() {
  xcb_connection_t* c = requests();
  dropAhead();
  // All requests go out before any answer is awaited: one round trip for them all.
  const auto pointerCookie = xcb_query_pointer(c, m_root);
  const auto keymapCookie = xcb_query_keymap(c);
  // Asked a little early, so that the poll's own size() finds it fresh.
  const bool askSize = !m_sizeAge.isValid() || m_sizeAge.elapsed() >= kSizeFreshMs - kPollSpanMs;
  const auto geometryCookie = askSize ? xcb_get_geometry(c, m_root) : xcb_get_geometry_cookie_t{};
  // A still pointer asks for the same picture again: it goes out now, with the pointer's request.
  const QRect part = m_lastArea & QRect(QPoint(0, 0), m_size);
  if (m_areaRepeated && !part.isEmpty()) {
    m_ahead.area = m_lastArea;
    m_ahead.part = part;
    m_ahead.connection = c;
    m_ahead.sequence = requestImage(c, part).sequence;
    m_ahead.pending = true;
  }
  auto pointer = own(xcb_query_pointer_reply(c, pointerCookie, nullptr));
  auto keymap = own(xcb_query_keymap_reply(c, keymapCookie, nullptr));
  if (keymap) storeKeymap(keymap->keys);
  if (askSize) storeSize(c, geometryCookie);
  m_ahead.age.start();
  discardEvents();
  return pointer ? QPoint(pointer->root_x, pointer->root_y) : QPoint();
}

xcb_get_image_cookie_t X11Screen::requestImage(xcb_connection_t* c, QRect part) const {
  return xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<std::int16_t>(part.x()),
                       static_cast<std::int16_t>(part.y()),
                       static_cast<std::uint16_t>(part.width()),
                       static_cast<std::uint16_t>(part.height()), ~0u);
}

void X11Screen::dropAhead() {
  if (!m_ahead.pending) return;
  m_ahead.pending = false;
  xcb_discard_reply(m_ahead.connection, m_ahead.sequence);
}

void X11Screen::storeKeymap(const std::uint8_t* keys) {
  std::memcpy(m_keymap, keys, sizeof m_keymap);
  m_keymapAge.start();
}

QColor X11Screen::pixel(QPoint at) {
  if (!QRect(QPoint(0, 0), m_size).contains(at)) return {};
  const QImage pixel = capture(QRect(at, QSize(1, 1)), false);
  if (pixel.isNull()) return {};
  return QColor(pixel.pixel(0, 0)).toRgb();
}

QImage X11Screen::grab(QRect area) {
  const bool small = static_cast<qint64>(area.width()) * area.height() <= kRepeatedPixels;
  m_areaRepeated = small && area == m_lastArea;
  m_lastArea = area;
  QImage image = capture(area, small);
  dropAhead();  // it was of another area, or is too old to stand for the screen now
  return image;
}

QImage X11Screen::capture(QRect area, bool repeatable) {
  if (area.isEmpty()) return {};
  const QRect part = area & QRect(QPoint(0, 0), m_size);
  if (part.isEmpty()) {
    QImage black(area.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    return black;
  }

  xcb_connection_t* c = requests();
  xcb_get_image_cookie_t cookie;
  if (repeatable && m_ahead.pending && m_ahead.connection == c && m_ahead.area == area &&
      m_ahead.part == part && m_ahead.age.elapsed() <= kPollSpanMs) {
    m_ahead.pending = false;
    cookie.sequence = m_ahead.sequence;
  } else {
    cookie = requestImage(c, part);
  }
  auto reply = own(xcb_get_image_reply(c, cookie, nullptr));
  discardEvents();
  if (!reply) return {};

  const std::uint8_t* data = xcb_get_image_data(reply.get());
  const int length = xcb_get_image_data_length(reply.get());
  // The same answer as the last one, in an area of the same shape, is the same picture, wherever
  // on the screen it was taken: it is handed out again, shared, and so costs neither a decoding
  // nor a comparison with the picture already shown.
  Last& last = m_lastCapture;
  if (repeatable && last.area.size() == area.size() &&
      last.part.translated(-last.area.topLeft()) == part.translated(-area.topLeft()) &&
      last.bytes.size() == length &&
      std::memcmp(last.bytes.constData(), data, static_cast<std::size_t>(length)) == 0)
    return last.image;
  QImage image = decode(data, length, area, part, xcb_get_setup(c)->image_byte_order);
  if (repeatable)
    last = {area, part, QByteArray(reinterpret_cast<const char*>(data), length), image};
  return image;
}

QImage X11Screen::decode(const std::uint8_t* data, int length, QRect area, QRect part,
                         std::uint8_t byteOrder) const {
  QImage image(area.size(), QImage::Format_RGB32);
  if (part != area) image.fill(Qt::black);
  const int rows = part.height();
  const int stride = rows > 0 ? length / rows : 0;
  const int bytesPerPixel = stride >= part.width() * 4 ? 4 : 2;
  const bool lsbFirst = byteOrder == XCB_IMAGE_ORDER_LSB_FIRST;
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

bool X11Screen::isKeyDown(Qt::Key key) {
  // Raw key events wake the program at every key typed anywhere on the desktop, so they are
  // listened to only while the keys are polled: from the first poll on, until no poll has come
  // for as long as a tap counts.
  if (!m_keyEvents) m_keyEvents = std::make_unique<X11KeyEvents>(m_connection);
  m_keyEventsEnd.start();
  return m_keyEvents->isDown(key, isKeyHeld(key));
}

bool X11Screen::isKeyHeld(Qt::Key key) {
  const QList<X11KeyCode>& codes = keyCodes();
  const auto isKey = [key](const X11KeyCode& code) { return code.key == key; };
  if (std::ranges::none_of(codes, isKey)) return false;
  if (!m_keymapAge.isValid() || m_keymapAge.elapsed() > kPollSpanMs) {
    xcb_connection_t* c = requests();
    auto keymap = own(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    discardEvents();
    if (!keymap) return false;
    storeKeymap(keymap->keys);
  }
  return std::ranges::any_of(codes, [&](const X11KeyCode& c) {
    return isKey(c) && (m_keymap[c.code / 8] & (1 << (c.code % 8)));
  });
}

const QList<X11KeyCode>& X11Screen::keyCodes() {
  if (!m_keyCodes) m_keyCodes = x11KeyCodes(requests());
  return *m_keyCodes;
}
