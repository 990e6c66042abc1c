#include "platform/qt/QtTrayIcon.h"

#include <QGuiApplication>
#include <QMenu>

using namespace Qt::StringLiterals;

QtTrayIcon::QtTrayIcon(QObject* parent) : TrayIcon(parent) {
  connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    // A double click arrives as two clicks already; it means nothing more. A right click is the
    // menu's, which Qt or the tray host opens itself.
    if (r == QSystemTrayIcon::Trigger) Q_EMIT leftClicked();
  });
}

void QtTrayIcon::add(const QIcon& icon, QMenu& menu) {
  m_icon.setIcon(icon);
  // Given to the icon rather than popped up on a click: a StatusNotifier host gets it over D-Bus
  // and opens it at the icon, where a popup of our own would open at a pointer position that
  // Xwayland and Wayland clients do not know (the middle of the screen, or a window of its own).
  m_icon.setContextMenu(&menu);
  // Outside X11 an icon needs a StatusNotifier host; without one, Qt would try the X11 tray
  // instead and only warn that the platform has none. On X11 the icon waits for a tray to appear.
  if (QGuiApplication::platformName() != u"xcb"_s && !QSystemTrayIcon::isSystemTrayAvailable())
    return;
  m_icon.show();
}

void QtTrayIcon::setTip(const QString& tip) {
  m_icon.setToolTip(tip);
}

void QtTrayIcon::remove() {
  m_icon.hide();
  m_icon.setContextMenu(nullptr);
}

bool QtTrayIcon::isShown() const {
  return m_icon.isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}
