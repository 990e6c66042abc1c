// The tray hook on its own: left clicks reach the window's restore only while the icon is
// installed, the icon is given the window's menu (for the tray to open), and hiding into the tray
// is offered only where the icon is really shown.

#include <QMenu>
#include <QTest>

#include "FakeTrayIcon.h"
#include "app/TrayHook.h"

class TestTrayHook : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void clicksAndMenuWhileInstalled();
  void hidingNeedsAShownIcon();
};

void TestTrayHook::clicksAndMenuWhileInstalled() {
  FakeTrayIcon icon;
  TrayHook hook(icon);
  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  int restores = 0;

  icon.leftClick();
  QCOMPARE(restores, 0);  // nothing installed yet
  QCOMPARE(icon.menu, nullptr);

  hook.installTrayIcon(QIcon(), menu, [&] { ++restores; });
  QCOMPARE(icon.menu, &menu);
  icon.leftClick();
  QCOMPARE(restores, 1);

  hook.removeTrayIcon();
  hook.removeTrayIcon();
  QCOMPARE(icon.calls, (QStringList{QStringLiteral("add"), QStringLiteral("remove")}));
  icon.leftClick();
  QCOMPARE(restores, 1);
}

void TestTrayHook::hidingNeedsAShownIcon() {
  FakeTrayIcon icon;
  TrayHook hook(icon);
  QMenu menu;
  QVERIFY(!hook.canHideWindow());
  hook.installTrayIcon(QIcon(), menu, [] {});
  QVERIFY(hook.canHideWindow());
  icon.trayAvailable = false;  // a desktop without a notification area
  QVERIFY(!hook.canHideWindow());
}

QTEST_MAIN(TestTrayHook)
#include "tst_trayhook.moc"
