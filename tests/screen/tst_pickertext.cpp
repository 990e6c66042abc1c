#include <QTest>

#include "records/GrabList.h"
#include "screen/MagnifierGeometry.h"
#include "screen/PickerText.h"

using namespace Qt::StringLiterals;

class TestPickerText : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void texts();
  void stillFailureMessages_data();
  void stillFailureMessages();
  void magnifierClip_data();
  void magnifierClip();
};

void TestPickerText::texts() {
  QCOMPARE(pickerDecText(ColorValue(255)), u" 255"_s);
  QCOMPARE(pickerDecText(ColorValue(0)), u" 0"_s);
  QCOMPARE(pickerDecText(ColorValue::none()), u"-1"_s);
  QCOMPARE(pickerHexText(255), u"FF"_s);
  QCOMPARE(pickerHexText(0), u"0"_s);
  QCOMPARE(pickerHexText(16711680), u"FF0000"_s);
  QCOMPARE(pickerHexText(-1), u"FFFFFFFF"_s);
  QCOMPARE(grabEntry({100, 200}, u" 255"_s, u"FF"_s, u"255"_s, u"0"_s, u"0"_s),
           u"X:100;Y:200;Dec: 255;Hex:FF;R:255;G:0;B:0"_s);
  QCOMPARE(grabListText({u"a"_s, u"b"_s}), u"(1) a\r\n(2) b\r\n"_s);
  QCOMPARE(grabListText({}), QString());
}

// What each desktop adds to a failed still's message: only where it is true of that desktop.
void TestPickerText::stillFailureMessages_data() {
  QTest::addColumn<DesktopFacts>("desktop");
  QTest::addColumn<PortalFailure>("failure");
  QTest::addColumn<QString>("added");  // after the plain message; empty for nothing
  using Kind = DesktopFacts::Kind;
  const DesktopFacts kde{Kind::Kde, u"/home/u/Pictures"_s};
  QTest::newRow("KDE without its folder")
      << kde << PortalFailure::NotTaken << u"图片文件夹“/home/u/Pictures”不存在"_s;
  QTest::newRow("KDE with its folder")
      << DesktopFacts{Kind::Kde, {}} << PortalFailure::NotTaken << QString();
  QTest::newRow("elsewhere, not taken") << DesktopFacts{} << PortalFailure::NotTaken << QString();
  QTest::newRow("KDE, cancelled") << kde << PortalFailure::Cancelled << QString();
  // Only a Deny that the permission store keeps is one.
  QTest::newRow("GNOME, denied")
      << DesktopFacts{Kind::Gnome, {}} << PortalFailure::Denied
      << u"PermissionStore.SetPermission screenshot true screenshot ''"_s;
  QTest::newRow("GNOME, refused") << DesktopFacts{Kind::Gnome, {}} << PortalFailure::Refused
                                  << QString();
  QTest::newRow("GNOME, unanswered")
      << DesktopFacts{Kind::Gnome, {}} << PortalFailure::Unanswered << QString();
  QTest::newRow("elsewhere, denied")
      << DesktopFacts{} << PortalFailure::Denied << u"隐私或权限设置"_s;
  QTest::newRow("elsewhere, refused")
      << DesktopFacts{} << PortalFailure::Refused << u"隐私或权限设置"_s;
  QTest::newRow("GNOME, no answer")
      << DesktopFacts{Kind::Gnome, {}} << PortalFailure::NoAnswer << u"只等待 25 秒"_s;
  QTest::newRow("elsewhere, no answer") << DesktopFacts{} << PortalFailure::NoAnswer << QString();
}

void TestPickerText::stillFailureMessages() {
  QFETCH(DesktopFacts, desktop);
  QFETCH(PortalFailure, failure);
  QFETCH(QString, added);
  const QString message = stillFailureMessage(failure, desktop);
  QVERIFY2(message.startsWith(u"无法读取屏幕颜色："_s) || failure == PortalFailure::Cancelled,
           qPrintable(message));
  if (added.isEmpty())
    QCOMPARE(message, portalFailureMessage(failure));
  else
    QVERIFY2(message.contains(added), qPrintable(message));
}

void TestPickerText::magnifierClip_data() {
  QTest::addColumn<QPoint>("pointer");
  QTest::addColumn<int>("zoom");
  QTest::addColumn<QPoint>("origin");
  QTest::addColumn<int>("side");
  // A 1280 × 1024 screen.
  QTest::newRow("top-left corner") << QPoint(0, 0) << 1 << QPoint(0, 0) << 100;
  QTest::newRow("bottom-right corner") << QPoint(1279, 1023) << 1 << QPoint(1180, 924) << 100;
  QTest::newRow("bottom-right corner, zoom 5")
      << QPoint(1279, 1023) << 5 << QPoint(1260, 1004) << 20;
  QTest::newRow("x exactly the half side") << QPoint(50, 10) << 1 << QPoint(0, 0) << 100;
  QTest::newRow("x just past the half side") << QPoint(51, 500) << 1 << QPoint(1, 450) << 100;
  QTest::newRow("x at the far edge's half side")
      << QPoint(1230, 500) << 1 << QPoint(1180, 450) << 100;
  QTest::newRow("x past it") << QPoint(1231, 500) << 1 << QPoint(1180, 450) << 100;
  QTest::newRow("zoom 2") << QPoint(400, 300) << 2 << QPoint(375, 275) << 50;
  QTest::newRow("zoom 3 rounds the third") << QPoint(100, 100) << 3 << QPoint(83, 83) << 33;
  QTest::newRow("zoom 4, half down to even") << QPoint(100, 100) << 4 << QPoint(88, 88) << 25;
  QTest::newRow("zoom 4, half up to even") << QPoint(101, 101) << 4 << QPoint(88, 88) << 25;
  QTest::newRow("off the screen to the left") << QPoint(-20, -5) << 1 << QPoint(0, 0) << 100;
}

void TestPickerText::magnifierClip() {
  QFETCH(QPoint, pointer);
  QFETCH(int, zoom);
  QFETCH(QPoint, origin);
  QFETCH(int, side);
  const Clip clip = ::magnifierClip(pointer, zoom, 1280, 1024);
  QCOMPARE(clip.origin, origin);
  QCOMPARE(clip.side, side);
}

QTEST_APPLESS_MAIN(TestPickerText)
#include "tst_pickertext.moc"
