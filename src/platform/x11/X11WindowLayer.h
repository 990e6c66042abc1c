#pragma once
// The always-on-top layer on X11, through the window manager's _NET_WM_STATE_ABOVE.
//
// Qt's WindowStaysOnTopHint recreates the native window when it changes (a flicker, a lost
// position, a stale winId), so the state is asked of the window manager by a client message
// instead. Window managers drop the state when a window is unmapped, and Qt rewrites the state
// property when it maps one, so the request is sent again after every show.

#include <QHash>
#include <QObject>
#include <QPointer>

#include "platform/WindowLayer.h"

struct xcb_connection_t;

class X11WindowLayer : public QObject, public WindowLayer {
  Q_OBJECT
 public:
  explicit X11WindowLayer(xcb_connection_t* connection, QObject* parent = nullptr);

  void setTopmost(QWidget& window, bool on) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void sendState(QWidget& window, bool on);
  unsigned atom(const char* name);

  xcb_connection_t* m_connection;
  QHash<QWidget*, bool> m_topmost;
};
