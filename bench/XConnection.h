#pragma once
// An X connection of the benchmark's own to a display: for watching the measured program's
// windows and moving the pointer, with no process started each time.

#include <xcb/xcb.h>
#include <QString>
#include <cstdlib>

class XConnection {
 public:
  explicit XConnection(const QString& display)
      : m_c(xcb_connect(display.toUtf8().constData(), nullptr)) {
    if (!xcb_connection_has_error(m_c))
      m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
  }
  ~XConnection() { xcb_disconnect(m_c); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  [[nodiscard]] bool ready() const { return m_root != 0; }
  [[nodiscard]] xcb_connection_t* get() const { return m_c; }
  [[nodiscard]] xcb_window_t root() const { return m_root; }

  // Returns once the server has handled every request sent before.
  void sync() const {
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
  }

 private:
  xcb_connection_t* m_c;  // never null; a failed connection is one in the error state
  xcb_window_t m_root = 0;
};
