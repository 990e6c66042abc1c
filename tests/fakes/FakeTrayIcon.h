#pragma once
// A tray icon that records what the program asks of it, and clicks when a test says so.

#include <QStringList>

#include "platform/TrayIcon.h"

class FakeTrayIcon : public TrayIcon {
  Q_OBJECT
 public:
  void add(const QIcon&) override { m_shown = true, calls << QStringLiteral("add"); }
  void setTip(const QString& t) override { tip = t, calls << QStringLiteral("tip"); }
  void remove() override { m_shown = false, calls << QStringLiteral("remove"); }
  [[nodiscard]] bool isShown() const override { return m_shown && trayAvailable; }

  void leftClick() { Q_EMIT leftClicked(); }
  void rightClick() { Q_EMIT rightClicked(); }

  bool trayAvailable = true;  // false: a desktop without a notification area
  QString tip;
  QStringList calls;

 private:
  bool m_shown = false;
};
