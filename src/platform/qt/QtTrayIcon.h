#pragma once
// The tray icon over QSystemTrayIcon.

#include <QSystemTrayIcon>

#include "platform/TrayIcon.h"

class QtTrayIcon : public TrayIcon {
  Q_OBJECT
 public:
  explicit QtTrayIcon(QObject* parent = nullptr);

  void add(const QIcon& icon, QMenu& menu) override;
  void setTip(const QString& tip) override;
  void remove() override;
  [[nodiscard]] bool isShown() const override;

 private:
  QSystemTrayIcon m_icon;
};
