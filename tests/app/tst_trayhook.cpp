// The tray hook on its own: clicks reach the window's restore and menu only while the icon is
// installed, and hiding into the tray is offered only where the icon is really shown.

#include <QMenu>
#include <QTest>

#include "FakeTrayIcon.h"
#include "app/TrayHook.h"

class TestTrayHook : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void clicksWhileInstalled();
  void hidingNeedsAShownIcon();
};

void TestTrayHook::clicksWhileInstalled() {
  FakeTrayIcon icon;
  TrayHook hook(icon);
  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  int restores = 0;

  icon.leftClick();
  icon.rightClick();
  QVERIFY(!menu.isVisible());  // nothing installed yet

  hook.installTrayIcon(QIcon(), menu, [&] { ++restores; });
  icon.leftClick();
  QCOMPARE(restores, 1);
  icon.rightClick();
  QTRY_VERIFY(menu.isVisible());
  menu.close();

  hook.removeTrayIcon();
  hook.removeTrayIcon();
  QCOMPARE(icon.calls, (QStringList{QStringLiteral("add"), QStringLiteral("remove")}));
  icon.leftClick();
  icon.rightClick();
  QCOMPARE(restores, 1);
  QVERIFY(!menu.isVisible());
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
