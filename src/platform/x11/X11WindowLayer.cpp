#include "platform/x11/X11WindowLayer.h"

#include <xcb/xcb.h>
#include <QEvent>
#include <QWidget>
#include <cstdlib>
#include <cstring>

X11WindowLayer::X11WindowLayer(xcb_connection_t* connection, QObject* parent)
    : QObject(parent), m_connection(connection) {}

void X11WindowLayer::setTopmost(QWidget& window, bool on) {
  if (!m_topmost.contains(&window)) {
    window.installEventFilter(this);
    connect(&window, &QObject::destroyed, this, [this, w = &window] { m_topmost.remove(w); });
  }
  m_topmost.insert(&window, on);
  if (window.isVisible()) sendState(window, on);
}

bool X11WindowLayer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    // The show event comes before the window is mapped; the request must follow the map.
    QPointer<QWidget> window = static_cast<QWidget*>(watched);
    QMetaObject::invokeMethod(
        this,
        [this, window] {
          if (window && window->isVisible()) sendState(*window, m_topmost.value(window.data()));
        },
        Qt::QueuedConnection);
  }
  return false;
}

void X11WindowLayer::sendState(QWidget& window, bool on) {
  constexpr std::uint32_t kRemove = 0, kAdd = 1, kSourceApplication = 1;
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = atom("_NET_WM_STATE");
  message.data.data32[0] = on ? kAdd : kRemove;
  message.data.data32[1] = atom("_NET_WM_STATE_ABOVE");
  message.data.data32[3] = kSourceApplication;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
  xcb_send_event(m_connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(m_connection);
}

unsigned X11WindowLayer::atom(const char* name) {
  const auto cookie =
      xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
  const unsigned atom = reply ? reply->atom : unsigned{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}
