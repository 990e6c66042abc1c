#include "platform/x11/X11KeyEvents.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QCoreApplication>

namespace {

// Runs of keysyms in the order of Qt's keys from the first of the run.
struct KeyRun {
  std::uint32_t firstKeysym;
  std::uint32_t count;
  Qt::Key firstKey;
};
constexpr KeyRun kKeyRuns[] = {
    {XK_Escape, 1, Qt::Key_Escape}, {XK_F1, XK_F35 - XK_F1 + 1, Qt::Key_F1},
    {XK_a, 26, Qt::Key_A},          {XK_A, 26, Qt::Key_A},
    {XK_0, 10, Qt::Key_0},
};
// Raw events since 2.0; asking no lower than the version Qt asks keeps the server from refusing.
constexpr std::uint32_t kXiMajor = 2;
constexpr std::uint32_t kXiMinor = 4;
constexpr std::uint32_t kRawKeyMask =
    XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
constexpr std::uint8_t kSendEventBit = 0x80;

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> own(Reply* reply) {
  return {reply, &std::free};
}

// The key that the keysym stands for; Qt::Key_unknown for those not mapped here, NoSymbol among
// them.
Qt::Key keyOfKeysym(std::uint32_t keysym) {
  for (const KeyRun& run : kKeyRuns)
    if (keysym >= run.firstKeysym && keysym - run.firstKeysym < run.count)
      return static_cast<Qt::Key>(run.firstKey + (keysym - run.firstKeysym));
  return Qt::Key_unknown;
}

}  // namespace

QList<X11KeyCode> x11KeyCodes(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const std::uint8_t first = setup->min_keycode;
  const std::uint8_t count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
  auto mapping = own(xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, first, count), nullptr));
  QList<X11KeyCode> codes;
  if (!mapping) return codes;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int perCode = mapping->keysyms_per_keycode;
  for (int i = 0; i < count; ++i) {
    const qsizetype codeStart = codes.size();
    for (int j = 0; j < perCode; ++j) {
      const Qt::Key key = keyOfKeysym(syms[i * perCode + j]);
      if (key == Qt::Key_unknown) continue;
      // A letter's code holds it in both cases.
      const auto listed = codes.cbegin() + codeStart;
      if (std::ranges::find(listed, codes.cend(), key, &X11KeyCode::key) != codes.cend()) continue;
      codes << X11KeyCode{static_cast<std::uint8_t>(first + i), key};
    }
  }
  return codes;
}

X11KeyEvents::X11KeyEvents(xcb_connection_t* connection) : m_connection(connection) {
  if (m_connection == nullptr || QCoreApplication::instance() == nullptr) return;
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(m_connection, &xcb_input_id);
  if (extension == nullptr || !extension->present) return;
  auto version = own(xcb_input_xi_query_version_reply(
      m_connection, xcb_input_xi_query_version(m_connection, kXiMajor, kXiMinor), nullptr));
  if (!version || version->major_version < kXiMajor) return;
  m_opcode = extension->major_opcode;
  m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

  m_keyCodes = x11KeyCodes(m_connection);

  if (!selectRawKeys(true)) return;
  m_clock.start();
  QCoreApplication::instance()->installNativeEventFilter(this);
  m_listening = true;
}

X11KeyEvents::~X11KeyEvents() {
  // The connection lives as long as the application; after it, there is nothing to undo.
  if (m_listening && QCoreApplication::instance() != nullptr) (void)selectRawKeys(false);
}

bool X11KeyEvents::selectRawKeys(bool on) {
  // A selection replaces the connection's earlier one for the same window and device, so ours is
  // merged into whatever was selected on the root for master devices and taken out again. Qt's
  // own there is for all devices, a separate selection.
  if (on) {
    auto selected = own(xcb_input_xi_get_selected_events_reply(
        m_connection, xcb_input_xi_get_selected_events(m_connection, m_root), nullptr));
    if (!selected) return false;
    m_previousMask.clear();
    for (auto it = xcb_input_xi_get_selected_events_masks_iterator(selected.get()); it.rem;
         xcb_input_event_mask_next(&it)) {
      if (it.data->deviceid != XCB_INPUT_DEVICE_ALL_MASTER) continue;
      const std::uint32_t* words = xcb_input_event_mask_mask(it.data);
      m_previousMask = QList<std::uint32_t>(words, words + it.data->mask_len);
    }
  }
  QList<std::uint32_t> mask = m_previousMask;
  if (mask.isEmpty()) mask << 0;
  if (on) mask[0] |= kRawKeyMask;

  // The request takes the mask's header followed by its words.
  QList<std::uint32_t> request(1 + mask.size());
  const xcb_input_event_mask_t header = {XCB_INPUT_DEVICE_ALL_MASTER,
                                         static_cast<std::uint16_t>(mask.size())};
  static_assert(sizeof header == sizeof(std::uint32_t));
  std::memcpy(request.data(), &header, sizeof header);
  std::memcpy(request.data() + 1, mask.constData(), mask.size() * sizeof(std::uint32_t));
  const xcb_void_cookie_t cookie = xcb_input_xi_select_events_checked(
      m_connection, m_root, 1, reinterpret_cast<const xcb_input_event_mask_t*>(request.data()));
  xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
  std::free(error);
  return error == nullptr;
}

bool X11KeyEvents::isDown(Qt::Key key, bool heldNow) {
  if (!m_listening) return heldNow;
  return m_latch.isDown(key, heldNow, m_clock.elapsed());
}

bool X11KeyEvents::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* event = static_cast<const xcb_ge_generic_event_t*>(message);
  if ((event->response_type & ~kSendEventBit) != XCB_GE_GENERIC || event->extension != m_opcode)
    return false;
  if (event->event_type != XCB_INPUT_RAW_KEY_PRESS &&
      event->event_type != XCB_INPUT_RAW_KEY_RELEASE)
    return false;
  const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(message);
  const auto keys = std::ranges::equal_range(m_keyCodes, raw->detail, {}, &X11KeyCode::code);
  for (const X11KeyCode& code : keys) {
    if (event->event_type == XCB_INPUT_RAW_KEY_PRESS)
      m_latch.press(code.key, m_clock.elapsed());
    else
      m_latch.release(code.key);
  }
  // Qt's own input must see everything as before.
  return false;
}
