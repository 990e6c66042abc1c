#pragma once
// The tray icon over QSystemTrayIcon.

#include <QSystemTrayIcon>

#include "TrayIcon.h"

class QtTrayIcon : public TrayIcon {
  Q_OBJECT
 public:
  explicit QtTrayIcon(QObject* parent = nullptr);

  void Add(const QIcon& icon) override;
  void SetTip(const QString& tip) override;
  void Remove() override;
  [[nodiscard]] bool IsShown() const override;

 private:
  QSystemTrayIcon m_icon;
};
