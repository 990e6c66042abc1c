#pragma once
// The screen over X11, asked through Qt's own X connection. The pointer comes from the root
// window in physical pixels (QCursor::pos() is in device-independent pixels, wrong under
// scaling); pixels are read with GetImage and decoded through the root visual's colour masks;
// keys are looked up in the server's key map, a poll like the picker's own.

#include <QHash>

#include "Screen.h"

struct xcb_connection_t;

class X11Screen : public Screen {
 public:
  explicit X11Screen(xcb_connection_t* connection);

  [[nodiscard]] QPoint CursorPos() override;
  [[nodiscard]] ColorValue GetPixel(QPoint at) override;
  [[nodiscard]] bool IsKeyDown(int virtualKey) override;
  [[nodiscard]] QImage GrabWindowArea(QRect area) override;
  [[nodiscard]] QSize Size() override;

 private:
  [[nodiscard]] QList<std::uint8_t> KeyCodes(std::uint32_t keysym);

  xcb_connection_t* m_connection;
  std::uint32_t m_root;
  QSize m_size;
  std::uint32_t m_masks[3];  // red, green, blue
  std::uint8_t m_depth;
  QHash<std::uint32_t, QList<std::uint8_t>> m_keyCodes;
};
