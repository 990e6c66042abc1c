#pragma once
// A window's icon in the notification area: its tip, and what its clicks do. A left click runs
// the window's restore (which brings back a minimised, and so hidden, window and does nothing
// while it is shown); a right click opens the window's pop-up menu where the tray puts it (at the
// icon), whether the window is shown or hidden.

#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>

class QMenu;
class TrayIcon;

class TrayHook : public QObject {
  Q_OBJECT
 public:
  explicit TrayHook(TrayIcon& icon);

  void installTrayIcon(const QIcon& icon, QMenu& menu, std::function<void()> restore);
  void setTrayTipText(const QString& tip);
  // May run twice; the second call finds nothing to remove.
  void removeTrayIcon();

  // Whether a minimised window can hide and come back through the icon.
  [[nodiscard]] bool canHideWindow() const;

 private:
  void leftClicked();

  TrayIcon& m_icon;
  std::function<void()> m_restore;
  bool m_installed = false;
};
