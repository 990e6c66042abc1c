#include <QSet>
#include <QTest>

#include "color/ColorToolMath.h"

using namespace Qt::StringLiterals;

class TestColorToolMath : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void webSafeColors();
  void invertedComponent_data();
  void invertedComponent();
  void greyText_data();
  void greyText();
  void randomizer();
};

void TestColorToolMath::webSafeColors() {
  const QStringList colors = webSafeColorTexts();
  QCOMPARE(colors.size(), 216);
  QCOMPARE(colors.first(), u"000, 000, 000"_s);
  QCOMPARE(colors[1], u"000, 000, 051"_s);
  QCOMPARE(colors[6], u"000, 051, 000"_s);
  QCOMPARE(colors[36], u"051, 000, 000"_s);
  QCOMPARE(colors.last(), u"255, 255, 255"_s);
  for (const QString& c : colors) QCOMPARE(c.size(), 13);
  QCOMPARE(QSet<QString>(colors.begin(), colors.end()).size(), 216);
}

void TestColorToolMath::invertedComponent_data() {
  QTest::addColumn<double>("component");
  QTest::addColumn<int>("inverted");
  QTest::newRow("black") << 0.0 << 255;
  QTest::newRow("full") << 255.0 << 0;
  QTest::newRow("half rounds to even") << 0.5 << 254;      // 254.5
  QTest::newRow("half rounds to even, up") << 1.5 << 254;  // 253.5
  QTest::newRow("negative component") << -10.0 << 265;
  QTest::newRow("just above 255 inverts below 0") << 255.6 << -1;
  QTest::newRow("below the 16-bit range") << -1e9 << 32767;
  QTest::newRow("edge of the 16-bit range") << -32512.0 << 32767;
  QTest::newRow("above the 16-bit range") << 1e9 << -32768;
}

void TestColorToolMath::invertedComponent() {
  QFETCH(double, component);
  QFETCH(int, inverted);
  QCOMPARE(::invertedComponent(component), inverted);
}

void TestColorToolMath::greyText_data() {
  QTest::addColumn<double>("grey");
  QTest::addColumn<QString>("text");
  // The inverted components of red, cyan and (10, 20, 30).
  QTest::newRow("red") << 0.29 * 0 + 0.6 * 255 + 0.11 * 255 << u"181.05"_s;
  QTest::newRow("cyan") << 0.29 * 255 + 0.6 * 0 + 0.11 * 0 << u"73.95"_s;
  QTest::newRow("inverted (10, 20, 30)") << 0.29 * 245 + 0.6 * 235 + 0.11 * 225 << u"236.8"_s;
  QTest::newRow("black") << 0.29 * 255 + 0.6 * 255 + 0.11 * 255 << u"255"_s;
  QTest::newRow("white") << 0.0 << u"0"_s;
  QTest::newRow("negative") << -0.29 << u"-0.29"_s;
  QTest::newRow("fifteen digits") << 1.0 / 3 << u"0.333333333333333"_s;
  QTest::newRow("no exponent when large") << 1e20 << u"100000000000000000000"_s;
  QTest::newRow("no exponent when small") << 1.5e-7 << u"0.00000015"_s;
}

void TestColorToolMath::greyText() {
  QFETCH(double, grey);
  QFETCH(QString, text);
  QCOMPARE(::greyText(grey), text);
}

void TestColorToolMath::randomizer() {
  // Three seedings within one clock tick still give three different numbers.
  Randomizer random;
  QList<float> draws;
  for (int i = 0; i < 3; ++i) {
    random.randomize(42);
    draws << random.nextFloat();
  }
  QVERIFY(draws[0] != draws[1] && draws[1] != draws[2] && draws[0] != draws[2]);

  // components spread over the whole range.
  QSet<int> components;
  for (int i = 0; i < 5000; ++i) {
    random.randomize(7);
    const float r = random.nextFloat();
    QVERIFY(r >= 0.0f && r < 1.0f);
    components.insert(static_cast<int>(r * 256));
  }
  QCOMPARE(components.size(), 256);
}

QTEST_APPLESS_MAIN(TestColorToolMath)
#include "tst_colortoolmath.moc"
