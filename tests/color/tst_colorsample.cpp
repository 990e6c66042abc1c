#include <QTest>

#include "color/ColorForms.h"
#include "color/ColorSample.h"

using namespace Qt::StringLiterals;

namespace {

// 4 x 3 pixels whose red is 10 x + 40 y and green 200 minus that, so that each square's mean
// tells which pixels it took.
QImage gradient() {
  QImage image(4, 3, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int red = 10 * x + 40 * y;
      image.setPixel(x, y, qRgb(red, 200 - red, 7));
    }
  return image;
}

}  // namespace

class TestColorSample : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void average_data();
  void average();
  void halvesToEven();
  void sampleSize_data();
  void sampleSize();
};

void TestColorSample::average_data() {
  QTest::addColumn<QPoint>("centre");
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("red");  // -1: none
  QTest::newRow("one pixel") << QPoint(2, 1) << 1 << 60;
  QTest::newRow("3 x 3 inside") << QPoint(1, 1) << 3 << 50;
  QTest::newRow("3 x 3 at a corner: 4 pixels") << QPoint(0, 0) << 3 << 25;
  QTest::newRow("5 x 5 at the far corner: 3 x 3") << QPoint(3, 2) << 5 << 60;
  QTest::newRow("9 x 9 over the whole image") << QPoint(1, 1) << 9 << 55;
  QTest::newRow("centre beyond the right") << QPoint(4, 0) << 3 << -1;
  QTest::newRow("centre above") << QPoint(0, -1) << 3 << -1;
}

void TestColorSample::average() {
  QFETCH(QPoint, centre);
  QFETCH(int, size);
  QFETCH(int, red);
  const ColorValue sample = averagedSample(gradient(), centre, size);
  if (red < 0) {
    QVERIFY(!sample.isValid());
    return;
  }
  QCOMPARE(webHexText(sample), webHexText(colorValueOf(red, 200 - red, 7)));
}

void TestColorSample::halvesToEven() {
  QImage pair(2, 1, QImage::Format_RGB32);
  pair.setPixel(0, 0, qRgb(0, 3, 1));
  pair.setPixel(1, 0, qRgb(1, 4, 2));
  // Means 0.5, 3.5 and 1.5.
  QCOMPARE(webHexText(averagedSample(pair, QPoint(0, 0), 3)), webHexText(colorValueOf(0, 4, 2)));
}

void TestColorSample::sampleSize_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("size");
  QTest::newRow("1") << u"1"_s << 1;
  QTest::newRow("3") << u"3"_s << 3;
  QTest::newRow("5") << u"5"_s << 5;
  QTest::newRow("9") << u"9"_s << 9;
  QTest::newRow("missing") << u"无相关项"_s << 1;
  QTest::newRow("empty") << QString() << 1;
  QTest::newRow("even") << u"2"_s << 1;
  QTest::newRow("odd, not offered") << u"7"_s << 1;
  QTest::newRow("leading zero") << u"03"_s << 1;
  QTest::newRow("space") << u" 3"_s << 1;
  QTest::newRow("decimal") << u"9.0"_s << 1;
  QTest::newRow("negative") << u"-3"_s << 1;
}

void TestColorSample::sampleSize() {
  QFETCH(QString, value);
  QFETCH(int, size);
  QCOMPARE(sampleSizeOf(value), size);
}

QTEST_GUILESS_MAIN(TestColorSample)
#include "tst_colorsample.moc"
