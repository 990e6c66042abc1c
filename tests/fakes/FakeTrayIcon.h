#pragma once
// A tray icon that records what the program asks of it, and clicks when a test says so. Its right
// click does what a tray does with the icon's menu: opens it.

#include <QCursor>
#include <QStringList>

#include "platform/TrayIcon.h"

class FakeTrayIcon : public TrayIcon {
  Q_OBJECT
 public:
  void add(const QIcon&, QMenu& m) override {
    m_shown = true, menu = &m, calls << QStringLiteral("add");
  }
  void setTip(const QString& t) override { tip = t, calls << QStringLiteral("tip"); }
  void remove() override { m_shown = false, menu = nullptr, calls << QStringLiteral("remove"); }
  [[nodiscard]] bool isShown() const override { return m_shown && trayAvailable; }

  void leftClick() { Q_EMIT leftClicked(); }
  // A template only so that tests without widgets, which never click, can include the fake.
  template <typename Menu = QMenu>
  void rightClick() {
    if (m_shown && menu) static_cast<Menu*>(menu)->popup(QCursor::pos());
  }

  bool trayAvailable = true;  // false: a desktop without a notification area
  QString tip;
  QStringList calls;
  QMenu* menu = nullptr;  // the menu the icon holds, while it is there

 private:
  bool m_shown = false;
};
