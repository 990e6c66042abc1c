#pragma once
// The program's icon in the desktop's notification area. Windows react to its clicks; what
// shows the icon (a StatusNotifier host or an XEmbed tray) is the implementation's business.

#include <QIcon>
#include <QObject>

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual void add(const QIcon& icon) = 0;
  virtual void setTip(const QString& tip) = 0;
  // Removing an icon that is not there does nothing.
  virtual void remove() = 0;
  // Whether the icon is shown in a tray, so that a window hidden behind it can come back.
  [[nodiscard]] virtual bool isShown() const = 0;

 Q_SIGNALS:
  void leftClicked();
  void rightClicked();
};
