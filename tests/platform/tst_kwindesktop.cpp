// KWin's logical coordinates and the picker's physical ones: the desktop's union and scale from
// the screens as Qt reports them, natively and through Xwayland, the pixel under a logical
// pointer, and the logical area that covers a physical square, at scales 1, 2 and 1.5.

#include <QTest>
#include <limits>

#include "platform/kwin/KwinDesktop.h"

Q_DECLARE_METATYPE(std::vector<ScreenLayout>)

class TestKwinDesktop : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void desktop_data();
  void desktop();
  void points_data();
  void points();
  void captures_data();
  void captures();
  void captureSizes_data();
  void captureSizes();
};

void TestKwinDesktop::desktop_data() {
  QTest::addColumn<std::vector<ScreenLayout>>("screens");
  QTest::addColumn<bool>("xwayland");
  QTest::addColumn<double>("kwinScale");  // 0: none came
  QTest::addColumn<QRect>("logical");
  QTest::addColumn<double>("scale");
  QTest::addColumn<QSize>("physical");
  QTest::newRow("one screen, scale 1")
      << std::vector<ScreenLayout>{{QRect(0, 0, 1920, 1080), 1}} << false << 0.0
      << QRect(0, 0, 1920, 1080) << 1.0 << QSize(1920, 1080);
  QTest::newRow("one screen, scale 2: Qt's ratio, not the capture's")
      << std::vector<ScreenLayout>{{QRect(0, 0, 960, 540), 2}} << false << 1.0
      << QRect(0, 0, 960, 540) << 2.0 << QSize(1920, 1080);
  QTest::newRow("two screens side by side, the larger scale")
      << std::vector<ScreenLayout>{{QRect(0, 0, 960, 540), 2}, {QRect(960, 0, 1280, 1024), 1}}
      << false << 0.0 << QRect(0, 0, 2240, 1024) << 2.0 << QSize(4480, 2048);
  QTest::newRow("a screen left of the origin")
      << std::vector<ScreenLayout>{{QRect(-1280, 100, 1280, 720), 1}, {QRect(0, 0, 1920, 1080), 1}}
      << false << 0.0 << QRect(-1280, 0, 3200, 1080) << 1.0 << QSize(3200, 1080);
  QTest::newRow("Xwayland: X's pixels, KWin's scale")
      << std::vector<ScreenLayout>{{QRect(0, 0, 960, 540), 2}} << true << 1.0
      << QRect(0, 0, 1920, 1080) << 1.0 << QSize(1920, 1080);
  QTest::newRow("Xwayland at KWin's scale 2")
      << std::vector<ScreenLayout>{{QRect(0, 0, 960, 540), 1}} << true << 2.0
      << QRect(0, 0, 960, 540) << 2.0 << QSize(1920, 1080);
  QTest::newRow("Xwayland before a capture: scale 1")
      << std::vector<ScreenLayout>{{QRect(0, 0, 960, 540), 1}} << true << 0.0
      << QRect(0, 0, 960, 540) << 1.0 << QSize(960, 540);
  QTest::newRow("scale 1.5: the last pixel's part counts")
      << std::vector<ScreenLayout>{{QRect(0, 0, 1281, 721), 1.5}} << false << 0.0
      << QRect(0, 0, 1281, 721) << 1.5 << QSize(1922, 1082);
  QTest::newRow("no screens") << std::vector<ScreenLayout>{} << false << 0.0 << QRect() << 1.0
                              << QSize(0, 0);
  QTest::newRow("Xwayland, KWin's capture 32768 wide: no screen's scale")
      << std::vector<ScreenLayout>{{QRect(0, 0, 960, 540), 1}} << true << 32768.0
      << QRect(0, 0, 960, 540) << 1.0 << QSize(960, 540);
}

void TestKwinDesktop::desktop() {
  QFETCH(std::vector<ScreenLayout>, screens);
  QFETCH(bool, xwayland);
  QFETCH(double, kwinScale);
  QFETCH(QRect, logical);
  QFETCH(double, scale);
  QFETCH(QSize, physical);
  const KwinDesktop desktop =
      kwinDesktop(screens, xwayland, kwinScale > 0 ? std::optional(kwinScale) : std::nullopt);
  QCOMPARE(desktop.logical, logical);
  QCOMPARE(desktop.scale, scale);
  QCOMPARE(physicalSize(desktop), physical);
}

void TestKwinDesktop::points_data() {
  QTest::addColumn<QRect>("logical");
  QTest::addColumn<double>("scale");
  QTest::addColumn<QPointF>("pointer");
  QTest::addColumn<QPoint>("physical");
  const QRect hd(0, 0, 1920, 1080), half(0, 0, 960, 540);
  QTest::newRow("1: the origin") << hd << 1.0 << QPointF(0, 0) << QPoint(0, 0);
  QTest::newRow("1: inside") << hd << 1.0 << QPointF(240, 108) << QPoint(240, 108);
  QTest::newRow("1: the last pixel") << hd << 1.0 << QPointF(1919, 1079) << QPoint(1919, 1079);
  QTest::newRow("1: past the edge, held on it")
      << hd << 1.0 << QPointF(1920, 1085) << QPoint(1919, 1079);
  QTest::newRow("1: a fraction is its pixel") << hd << 1.0 << QPointF(10.75, 3.5) << QPoint(10, 3);
  QTest::newRow("2: doubled") << half << 2.0 << QPointF(120, 54) << QPoint(240, 108);
  QTest::newRow("2: the last logical pixel")
      << half << 2.0 << QPointF(959, 539) << QPoint(1918, 1078);
  QTest::newRow("2: a half pixel of KWin 6")
      << half << 2.0 << QPointF(959.5, 539.5) << QPoint(1919, 1079);
  QTest::newRow("1.5") << QRect(0, 0, 1280, 720) << 1.5 << QPointF(3, 7) << QPoint(4, 10);
  QTest::newRow("left of the origin")
      << QRect(-1280, 0, 3200, 1080) << 1.0 << QPointF(-1280, 5) << QPoint(0, 5);
  QTest::newRow("left of the origin, the origin")
      << QRect(-1280, 0, 3200, 1080) << 1.0 << QPointF(0, 0) << QPoint(1280, 0);
  QTest::newRow("1e300: held on the far edge, not at 0")
      << hd << 2.0 << QPointF(1e300, 5) << QPoint(3839, 10);
  QTest::newRow("-1e300") << hd << 1.0 << QPointF(3, -1e300) << QPoint(3, 0);
  QTest::newRow("NaN") << hd << 1.0 << QPointF(std::numeric_limits<double>::quiet_NaN(), 7)
                       << QPoint(0, 7);
}

void TestKwinDesktop::points() {
  QFETCH(QRect, logical);
  QFETCH(double, scale);
  QFETCH(QPointF, pointer);
  QFETCH(QPoint, physical);
  QCOMPARE(physicalPoint(KwinDesktop{logical, scale}, pointer), physical);
}

void TestKwinDesktop::captures_data() {
  QTest::addColumn<QRect>("logical");
  QTest::addColumn<double>("scale");
  QTest::addColumn<QRect>("physical");
  QTest::addColumn<QRect>("area");  // to ask KWin for
  QTest::addColumn<QPoint>("offset");
  const QRect hd(0, 0, 1920, 1080), half(0, 0, 960, 540);
  QTest::newRow("1: the same") << hd << 1.0 << QRect(100, 50, 11, 11) << QRect(100, 50, 11, 11)
                               << QPoint(0, 0);
  QTest::newRow("2: even, halved")
      << half << 2.0 << QRect(100, 50, 12, 12) << QRect(50, 25, 6, 6) << QPoint(0, 0);
  QTest::newRow("2: odd, one logical pixel more each way")
      << half << 2.0 << QRect(101, 51, 11, 11) << QRect(50, 25, 6, 6) << QPoint(1, 1);
  QTest::newRow("2: one pixel") << half << 2.0 << QRect(1919, 1079, 1, 1) << QRect(959, 539, 1, 1)
                                << QPoint(1, 1);
  QTest::newRow("left of the origin") << QRect(-1280, 0, 3200, 1080) << 1.0 << QRect(0, 10, 5, 5)
                                      << QRect(-1280, 10, 5, 5) << QPoint(0, 0);
  QTest::newRow("1.5") << QRect(0, 0, 1280, 720) << 1.5 << QRect(4, 10, 3, 3) << QRect(2, 6, 3, 3)
                       << QPoint(1, 1);
}

void TestKwinDesktop::captures() {
  QFETCH(QRect, logical);
  QFETCH(double, scale);
  QFETCH(QRect, physical);
  QFETCH(QRect, area);
  QFETCH(QPoint, offset);
  const KwinCapture capture = captureFor(KwinDesktop{logical, scale}, physical);
  QCOMPARE(capture.logicalArea, area);
  QCOMPARE(capture.offset, offset);
  // The picture of the area at the desktop's scale holds the whole rectangle.
  const QRect picture(QPoint(0, 0), (QSizeF(area.size()) * scale).toSize());
  QVERIFY(picture.contains(QRect(offset, physical.size())));
}

// The sizes a picture of KWin's may have for an area: at the desktop's scale or a smaller
// screen's, give or take the edge pixel, never larger, never of another shape.
void TestKwinDesktop::captureSizes_data() {
  QTest::addColumn<double>("scale");
  QTest::addColumn<QSize>("area");  // logical
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<bool>("taken");
  QTest::newRow("1: the area") << 1.0 << QSize(100, 100) << QSize(100, 100) << true;
  QTest::newRow("2: twice") << 2.0 << QSize(6, 6) << QSize(12, 12) << true;
  QTest::newRow("2: a screen at 1 beside") << 2.0 << QSize(6, 6) << QSize(6, 6) << true;
  QTest::newRow("1.5: rounded up") << 1.5 << QSize(3, 3) << QSize(5, 5) << true;
  QTest::newRow("1: 4096 x 4096 for 100 x 100")
      << 1.0 << QSize(100, 100) << QSize(4096, 4096) << false;
  QTest::newRow("1: 32768 x 3000 for 100 x 100")
      << 1.0 << QSize(100, 100) << QSize(32768, 3000) << false;
  QTest::newRow("2: two pixels too wide") << 2.0 << QSize(6, 6) << QSize(14, 12) << false;
  QTest::newRow("2: of another shape") << 2.0 << QSize(6, 6) << QSize(12, 6) << false;
  QTest::newRow("1: one pixel for 100 x 100") << 1.0 << QSize(100, 100) << QSize(1, 1) << false;
}

void TestKwinDesktop::captureSizes() {
  QFETCH(double, scale);
  QFETCH(QSize, area);
  QFETCH(QSize, picture);
  QFETCH(bool, taken);
  QCOMPARE(isCaptureOf(KwinDesktop{QRect(0, 0, 1920, 1080), scale}, QRect(QPoint(10, 20), area),
                       picture),
           taken);
}

QTEST_GUILESS_MAIN(TestKwinDesktop)
#include "tst_kwindesktop.moc"
