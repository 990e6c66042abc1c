#include "QtTrayIcon.h"

QtTrayIcon::QtTrayIcon(QObject* parent) : TrayIcon(parent) {
  connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    // A double click arrives as two clicks already; it means nothing more.
    if (r == QSystemTrayIcon::Trigger) Q_EMIT leftClicked();
    if (r == QSystemTrayIcon::Context) Q_EMIT rightClicked();
  });
}

void QtTrayIcon::add(const QIcon& icon) {
  m_icon.setIcon(icon);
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
