#include "platform/qt/QtTrayIcon.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

QtTrayIcon::QtTrayIcon(QObject* parent) : TrayIcon(parent) {
  connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    // A double click arrives as two clicks already; it means nothing more.
    if (r == QSystemTrayIcon::Trigger) Q_EMIT leftClicked();
    if (r == QSystemTrayIcon::Context) Q_EMIT rightClicked();
  });
}

void QtTrayIcon::add(const QIcon& icon) {
  m_icon.setIcon(icon);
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
}

bool QtTrayIcon::isShown() const {
  return m_icon.isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}
