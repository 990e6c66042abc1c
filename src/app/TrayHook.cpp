#include "TrayHook.h"

#include <QCursor>
#include <QMenu>

#include "Form1.h"
#include "TrayIcon.h"

TrayHook::TrayHook(TrayIcon& icon) : m_icon(icon) {
  connect(&m_icon, &TrayIcon::leftClicked, this, &TrayHook::LeftClicked);
  connect(&m_icon, &TrayIcon::rightClicked, this, &TrayHook::RightClicked);
}

void TrayHook::InstallTrayIcon(Form1& window) {
  m_window = &window;
  m_installed = true;
  m_icon.Add(window.windowIcon());
}

void TrayHook::SetTrayTipText(const QString& tip) {
  m_icon.SetTip(tip);
}

void TrayHook::RemoveTrayIcon() {
  if (!m_installed) return;
  m_installed = false;
  m_icon.Remove();
}

bool TrayHook::CanHideWindow() const {
  return m_installed && m_icon.IsShown();
}

void TrayHook::LeftClicked() {
  if (m_installed && m_window->WindowState() == 1) m_window->SetWindowState(m_window->LastState);
}

void TrayHook::RightClicked() {
  if (m_installed) m_window->TheMenu->popup(QCursor::pos());
}
