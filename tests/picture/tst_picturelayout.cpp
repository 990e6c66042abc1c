#include <QTest>

#include "picture/PictureLayout.h"

class TestPictureLayout : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void himetric();
  void layout_data();
  void layout();
};

void TestPictureLayout::himetric() {
  QCOMPARE(himetricOf(QSize(1000, 800)), QSize(26458, 21167));
  QCOMPARE(himetricOf(QSize(96, 0)), QSize(2540, 0));
}

void TestPictureLayout::layout_data() {
  QTest::addColumn<QPointF>("main");  // twips
  QTest::addColumn<QSize>("himetric");
  QTest::addColumn<QPoint>("position");
  QTest::addColumn<QSize>("outerTwips");
  QTest::addColumn<QSize>("finalOuter");
  QTest::addColumn<QSize>("client");
  QTest::newRow("short picture, just below the design height")
      << QPointF(0, 1500) << QSize(5054, 5054) << QPoint(467, 100) << QSize(5054, 5054)
      << QSize(344, 366) << QSize(337, 337);
  QTest::newRow("exactly the design height keeps the aspect")
      << QPointF(0, 1500) << QSize(5055, 5055) << QPoint(467, 100) << QSize(6000, 6000)
      << QSize(408, 435) << QSize(400, 400);
  QTest::newRow("twice as wide as high")
      << QPointF(0, 0) << QSize(10110, 5055) << QPoint(467, 0) << QSize(12000, 6000)
      << QSize(816, 435) << QSize(800, 400);
  QTest::newRow("wider than any screen is not limited")
      << QPointF(0, 0) << QSize(505500, 5055) << QPoint(467, 0) << QSize(600000, 6000)
      << QSize(40816, 435) << QSize(40000, 400);
  QTest::newRow("height 0, no division") << QPointF(0, 0) << QSize(100, 0) << QPoint(467, 0)
                                         << QSize(100, 0) << QSize(7, 0) << QSize(7, 0);
  QTest::newRow("main window away from the edge, halves to even")
      << QPointF(22.5, 7.5) << QSize(100, 100) << QPoint(468, 0) << QSize(100, 100) << QSize(7, 7)
      << QSize(7, 7);
}

void TestPictureLayout::layout() {
  QFETCH(QPointF, main);
  QFETCH(QSize, himetric);
  QFETCH(QPoint, position);
  QFETCH(QSize, outerTwips);
  QFETCH(QSize, finalOuter);
  QFETCH(QSize, client);
  const PictureLayout l = layOutPicture(main.x(), main.y(), himetric);
  QCOMPARE(l.firstPixels, QSize(340, 400));
  QCOMPARE(l.position, position);
  QCOMPARE(l.outerTwips, outerTwips);
  QCOMPARE(l.finalOuterPixels, finalOuter);
  QCOMPARE(l.clientPixels, client);
}

QTEST_APPLESS_MAIN(TestPictureLayout)
#include "tst_picturelayout.moc"
