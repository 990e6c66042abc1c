#pragma once
// The program's icon in the desktop's notification area. Windows react to its left clicks; its
// menu is shown by whatever shows the icon (a StatusNotifier host opens it at the icon, an XEmbed
// tray at the click), which only the implementation knows.

#include <QIcon>
#include <QObject>

class QMenu;

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The menu opens on a right click while the icon is there; it must live until remove().
  virtual void add(const QIcon& icon, QMenu& menu) = 0;
  virtual void setTip(const QString& tip) = 0;
  // Removing an icon that is not there does nothing. The icon lets go of its menu.
  virtual void remove() = 0;
  // Whether the icon is shown in a tray, so that a window hidden behind it can come back.
  [[nodiscard]] virtual bool isShown() const = 0;

 Q_SIGNALS:
  void leftClicked();
};
