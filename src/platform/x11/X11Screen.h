#pragma once
// The screen over X11. The pointer comes from the root window in physical pixels (QCursor::pos()
// is in device-independent pixels, wrong under scaling); pixels are read with GetImage and decoded
// through the root visual's colour masks; keys are looked up in the server's key map, a poll like
// the picker's own, and XInput 2 raw key events, read on Qt's connection while the keys are
// polled, add the taps that began and ended between two polls.
//
// A poll's cost is its round trips to the server, not its pixels. So the requests go out on a
// connection of the screen's own, opened at the first request, where an answer wakes only the
// thread that waits for it (on Qt's connection, its event thread reads every answer and hands it
// over). The key map, and once a second the screen's size, are asked for together with the
// pointer, and key tests within a few milliseconds of that answer from it. While the picture asked
// for stays the same from poll to poll (a still pointer), the pointer's request takes the next
// capture of it along, so that a poll costs one round trip.

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform/Screen.h"
#include "platform/x11/X11KeyEvents.h"

struct xcb_connection_t;
struct xcb_get_geometry_cookie_t;
struct xcb_get_image_cookie_t;

class X11Screen : public Screen {
 public:
  // The connection is Qt's, or any other to the server; a connection of the screen's own is opened
  // only beside Qt's.
  explicit X11Screen(xcb_connection_t* connection);
  ~X11Screen() override;
  X11Screen(const X11Screen&) = delete;
  X11Screen& operator=(const X11Screen&) = delete;

  [[nodiscard]] QPoint cursorPos() override;
  [[nodiscard]] QColor pixel(QPoint at) override;
  [[nodiscard]] bool isKeyDown(Qt::Key key) override;
  [[nodiscard]] QImage grab(QRect area) override;
  [[nodiscard]] QSize size() override;

 private:
  // A capture sent ahead with the pointer's request, for the grab that follows it.
  struct Ahead {
    bool pending = false;
    QRect area, part;
    xcb_connection_t* connection = nullptr;  // the one it went out on
    unsigned int sequence = 0;
    QElapsedTimer age;
  };

  // The last capture of a repeatable size, as the server sent it and decoded.
  struct Last {
    QRect area, part;
    QByteArray bytes;
    QImage image;
  };

  // Where the requests go: the screen's own connection, else the one it was given.
  [[nodiscard]] xcb_connection_t* requests();
  // repeatable: a grab of a small area, which may use the capture sent ahead and the last one.
  [[nodiscard]] QImage capture(QRect area, bool repeatable);
  [[nodiscard]] xcb_get_image_cookie_t requestImage(xcb_connection_t* c, QRect part) const;
  [[nodiscard]] QImage decode(const std::uint8_t* data, int length, QRect area, QRect part,
                              std::uint8_t byteOrder) const;
  void dropAhead();
  // Events and errors that come on the screen's own connection are of no use; they would only
  // pile up.
  void discardEvents();
  // The key map's answer alone.
  [[nodiscard]] bool isKeyHeld(Qt::Key key);
  [[nodiscard]] const QList<X11KeyCode>& keyCodes();
  void storeKeymap(const std::uint8_t* keys);
  [[nodiscard]] bool sizeIsFresh() const;
  // The root's geometry as the server answered the request, and its age from now.
  void storeSize(xcb_connection_t* c, xcb_get_geometry_cookie_t cookie);

  xcb_connection_t* m_connection;
  xcb_connection_t* m_own = nullptr;
  bool m_ownTried = false;
  std::uint32_t m_root;
  QSize m_size;
  std::uint32_t m_masks[3];  // red, green, blue
  std::uint8_t m_depth;
  std::optional<QList<X11KeyCode>> m_keyCodes;  // read at the first key poll
  std::uint8_t m_keymap[32] = {};
  QElapsedTimer m_keymapAge;  // invalid until a key map was read
  QElapsedTimer m_sizeAge;
  QRect m_lastArea;  // of the last grab
  bool m_areaRepeated = false;
  Ahead m_ahead;
  Last m_lastCapture;
  std::unique_ptr<X11KeyEvents> m_keyEvents;  // taps between polls, while the keys are polled
  QTimer m_keyEventsEnd;
};
