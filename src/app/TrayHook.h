#pragma once
// The main window's icon in the notification area: its tip, and what its clicks do. A left click
// restores the minimised (and so hidden) main window to its last state and does nothing while the
// window is shown; a right click opens the window's pop-up menu TheMenu at the pointer, whether
// the window is shown or hidden.

#include <QObject>
#include <QString>

class Form1;
class TrayIcon;

class TrayHook : public QObject {
  Q_OBJECT
 public:
  explicit TrayHook(TrayIcon& icon);

  void InstallTrayIcon(Form1& window);
  void SetTrayTipText(const QString& tip);
  // May run twice; the second call finds nothing to remove.
  void RemoveTrayIcon();

  // Whether a minimised window can hide and come back through the icon.
  [[nodiscard]] bool CanHideWindow() const;

 private:
  void LeftClicked();
  void RightClicked();

  TrayIcon& m_icon;
  Form1* m_window = nullptr;
  bool m_installed = false;
};
