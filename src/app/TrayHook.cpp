#include "app/TrayHook.h"

#include "platform/TrayIcon.h"

TrayHook::TrayHook(TrayIcon& icon) : m_icon(icon) {
  connect(&m_icon, &TrayIcon::leftClicked, this, &TrayHook::leftClicked);
}

void TrayHook::installTrayIcon(const QIcon& icon, QMenu& menu, std::function<void()> restore) {
  m_restore = std::move(restore);
  m_installed = true;
  m_icon.add(icon, menu);
}

void TrayHook::setTrayTipText(const QString& tip) {
  m_icon.setTip(tip);
}

void TrayHook::removeTrayIcon() {
  if (!m_installed) return;
  m_installed = false;
  m_icon.remove();
}

bool TrayHook::canHideWindow() const {
  return m_installed && m_icon.isShown();
}

void TrayHook::leftClicked() {
  if (m_installed) m_restore();
}
