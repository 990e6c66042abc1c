#include "platform/PortalParent.h"

#include <QGuiApplication>
#include <QWindow>

using namespace Qt::StringLiterals;

QString portalParentWindow(QWindow* window) {
  if (!window || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  // A window put away (the main window while the still is taken) cannot hold a dialog: GNOME's
  // portal then never shows its permission question at all, and the request runs out unanswered.
  if (!window->isVisible()) return {};
  // An X11 connection, whichever server it goes to: the XID names the window there.
  if (qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    return u"x11:"_s + QString::number(window->winId(), 16);
  return {};
}
