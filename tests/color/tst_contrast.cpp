#include <QTest>

#include "color/ColorSpaces.h"
#include "color/Contrast.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ContrastMarks)

namespace {

constexpr int kWhite = 0xFFFFFF;

ColorValue colorOfCode(int code) {
  return colorValueOf(ColorCode(code));
}

}  // namespace

class TestContrast : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void ratio_data();
  void ratio();
  void marks_data();
  void marks();
  void ratioText_data();
  void ratioText();
  void eitherThreshold();
};

void TestContrast::ratio_data() {
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("second");
  QTest::addColumn<double>("expected");
  QTest::addColumn<QString>("text");
  // WCAG's range: black on white is 21:1, a colour on itself 1:1.
  QTest::newRow("black on white") << 0x000000 << kWhite << 21.0 << u"21:1"_s;
  QTest::newRow("white on black") << kWhite << 0x000000 << 21.0 << u"21:1"_s;
  QTest::newRow("on itself") << 0x123456 << 0x123456 << 1.0 << u"1:1"_s;
  // The well-known greys either side of AA on white: #777777 just fails, #767676 just passes.
  QTest::newRow("#777777 on white") << 0x777777 << kWhite << 4.478 << u"4.47:1"_s;
  QTest::newRow("#767676 on white") << 0x767676 << kWhite << 4.542 << u"4.54:1"_s;
  QTest::newRow("red on white") << 0xFF0000 << kWhite << 3.998 << u"3.99:1"_s;
}

void TestContrast::ratio() {
  QFETCH(int, first);
  QFETCH(int, second);
  QFETCH(double, expected);
  QFETCH(QString, text);
  const double ratio = contrastRatio(colorOfCode(first), colorOfCode(second));
  QVERIFY2(std::fabs(ratio - expected) < 0.0005, QByteArray::number(ratio, 'g', 10));
  QCOMPARE(contrastRatioText(ratio), text);
}

void TestContrast::marks_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<ContrastMarks>("expected");
  QTest::newRow("2.999") << 2.999 << ContrastMarks{false, false, false, false};
  QTest::newRow("3") << 3.0 << ContrastMarks{false, false, true, false};
  // Never rounded up to pass.
  QTest::newRow("4.499") << 4.499 << ContrastMarks{false, false, true, false};
  QTest::newRow("4.5") << 4.5 << ContrastMarks{true, false, true, true};
  QTest::newRow("6.999") << 6.999 << ContrastMarks{true, false, true, true};
  QTest::newRow("7") << 7.0 << ContrastMarks{true, true, true, true};
  QTest::newRow("#777777 on white") << contrastRatio(colorOfCode(0x777777), colorOfCode(kWhite))
                                    << ContrastMarks{false, false, true, false};
}

void TestContrast::marks() {
  QFETCH(double, ratio);
  QFETCH(ContrastMarks, expected);
  const ContrastMarks marks = contrastMarks(ratio);
  QCOMPARE(marks.normalAA, expected.normalAA);
  QCOMPARE(marks.normalAAA, expected.normalAAA);
  QCOMPARE(marks.largeAA, expected.largeAA);
  QCOMPARE(marks.largeAAA, expected.largeAAA);
}

void TestContrast::ratioText_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<QString>("expected");
  QTest::newRow("cut, not rounded up") << 4.4999 << u"4.49:1"_s;
  QTest::newRow("a mark") << 4.5 << u"4.5:1"_s;
  QTest::newRow("just below 7") << 6.99999 << u"6.99:1"_s;
  QTest::newRow("two decimals") << 12.717 << u"12.71:1"_s;
}

void TestContrast::ratioText() {
  QFETCH(double, ratio);
  QFETCH(QString, expected);
  QCOMPARE(contrastRatioText(ratio), expected);
}

// WCAG's 0.03928 and sRGB's 0.04045 make no difference on 8-bit greys.
void TestContrast::eitherThreshold() {
  for (int v = 0; v < 256; ++v) {
    const double srgb = linearOfEncoded(v / 255.0);
    QVERIFY2(std::fabs(relativeLuminance(colorValueOf(v, v, v)) - srgb) < 1e-12,
             QByteArray::number(v));
  }
}

QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
