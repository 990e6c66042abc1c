#include <QTest>
#include <cfloat>
#include <type_traits>

#include "color/ColorCode.h"
#include "color/ColorText.h"

using namespace Qt::StringLiterals;

// The two byte orders meet only through colorCodeOf and colorValueOf, and an integer becomes
// either only when named as one.
static_assert(!std::is_convertible_v<ColorValue, ColorCode>);
static_assert(!std::is_convertible_v<ColorCode, ColorValue>);
static_assert(!std::is_convertible_v<std::int32_t, ColorValue>);
static_assert(!std::is_convertible_v<std::int32_t, ColorCode>);
static_assert(!std::is_convertible_v<ColorValue, std::int32_t>);
static_assert(!std::is_convertible_v<ColorCode, std::int32_t>);

class TestColorText : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void encodings();
  void roundHalfEven_data();
  void roundHalfEven();
  void decimalText_data();
  void decimalText();
  void hexText_data();
  void hexText();
  void hexDigitsValue_data();
  void hexDigitsValue();
};

void TestColorText::encodings() {
  const struct {
    int r, g, b;
    std::int32_t code, value;
  } cases[] = {
      {255, 0, 0, 16711680, 255},          {0, 0, 255, 255, 16711680},
      {0, 128, 0, 32768, 32768},           {10, 20, 30, 0x0A141E, 0x1E140A},
      {255, 255, 255, 16777215, 16777215},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const QByteArray at = "case " + QByteArray::number(qulonglong(i));
    const ColorCode code(c.code);
    const ColorValue value(c.value);
    QVERIFY2(colorCodeOf(c.r, c.g, c.b) == code, at);
    QVERIFY2(colorValueOf(c.r, c.g, c.b) == value, at);
    QVERIFY2(colorValueOf(code) == value, at);
    QVERIFY2(colorCodeOf(value) == code, at);
    QVERIFY2(redOfValue(value) == c.r && greenOfValue(value) == c.g && blueOfValue(value) == c.b,
             at);
  }
}

void TestColorText::roundHalfEven_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("expected");
  QTest::newRow("2.5") << 2.5 << 2;
  QTest::newRow("3.5") << 3.5 << 4;
  QTest::newRow("255.5") << 255.5 << 256;
  QTest::newRow("-2.5") << -2.5 << -2;
  QTest::newRow("0.49") << 0.49 << 0;
  QTest::newRow("16777215.5") << 16777215.5 << 16777216;
  QTest::newRow("beyond 32 bits") << 1e20 << INT_MAX;
  QTest::newRow("below 32 bits") << -DBL_MAX << INT_MIN;
}

void TestColorText::roundHalfEven() {
  QFETCH(double, value);
  QFETCH(int, expected);
  QCOMPARE(::roundHalfEven(value), expected);
}

void TestColorText::decimalText_data() {
  QTest::addColumn<double>("code");
  QTest::addColumn<QString>("expected");
  QTest::newRow("zero") << 0.0 << u"000000"_s;
  QTest::newRow("blue") << 255.0 << u"000255"_s;
  QTest::newRow("red") << 16711680.0 << u"16711680"_s;
  QTest::newRow("white") << 16777215.0 << u"16777215"_s;
  QTest::newRow("negative") << -1792.0 << u"-001792"_s;
  QTest::newRow("half away from zero") << 2.5 << u"000003"_s;
  QTest::newRow("negative half away from zero") << -2.5 << u"-000003"_s;
  QTest::newRow("small negative rounds to unsigned zero") << -0.4 << u"000000"_s;
  QTest::newRow("seven digits") << 1234567.0 << u"1234567"_s;
  QTest::newRow("beyond 32 bits") << 1e12 << u"1000000000000"_s;
}

void TestColorText::decimalText() {
  QFETCH(double, code);
  QFETCH(QString, expected);
  QCOMPARE(decimalCodeText(code), expected);
}

void TestColorText::hexText_data() {
  QTest::addColumn<double>("code");
  QTest::addColumn<QString>("expected");
  QTest::newRow("zero") << 0.0 << u"000000"_s;
  QTest::newRow("red") << 16711680.0 << u"FF0000"_s;
  QTest::newRow("blue") << 255.0 << u"0000FF"_s;
  QTest::newRow("white") << 16777215.0 << u"FFFFFF"_s;
  QTest::newRow("half to even, down") << 254.5 << u"0000FE"_s;
  QTest::newRow("half to even, up") << 255.5 << u"000100"_s;
  QTest::newRow("minus one") << -1.0 << u"FFFFFFFF"_s;
  QTest::newRow("negative code") << -1792.0 << u"FFFFF900"_s;
  QTest::newRow("below 32 bits") << -1e300 << u"80000000"_s;
  QTest::newRow("above 32 bits") << 1e300 << u"7FFFFFFF"_s;
}

void TestColorText::hexText() {
  QFETCH(double, code);
  QFETCH(QString, expected);
  QCOMPARE(hexCodeText(code), expected);
}

void TestColorText::hexDigitsValue_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<int>("value");
  QTest::newRow("lower case, leading zeros left out") << u"ff"_s << true << 255;
  QTest::newRow("upper case") << u"FF0000"_s << true << 16711680;
  QTest::newRow("mixed case") << u"aBcDeF"_s << true << 0xABCDEF;
  QTest::newRow("white") << u"FFFFFF"_s << true << 16777215;
  QTest::newRow("just above white") << u"1000000"_s << true << 0x1000000;
  QTest::newRow("eight digits do not overflow") << u"FFFFFFFF"_s << true << 0x1000000;
  QTest::newRow("forty digits do not overflow") << QString(40, u'f') << true << 0x1000000;
  QTest::newRow("blank") << u"12 4"_s << false << 0;
  QTest::newRow("prefix 0x") << u"0x12"_s << false << 0;
  QTest::newRow("number sign") << u"#123"_s << false << 0;
  QTest::newRow("letter g") << u"fg"_s << false << 0;
  QTest::newRow("sign") << u"-1"_s << false << 0;
  QTest::newRow("full-width digit") << u"１"_s << false << 0;
  QTest::newRow("bad character after a large value") << u"FFFFFFFFz"_s << false << 0;
}

void TestColorText::hexDigitsValue() {
  QFETCH(QString, text);
  QFETCH(bool, valid);
  QFETCH(int, value);
  const std::optional<std::int32_t> result = ::hexDigitsValue(text);
  QCOMPARE(result.has_value(), valid);
  if (valid) QCOMPARE(*result, value);
}

QTEST_APPLESS_MAIN(TestColorText)
#include "tst_colortext.moc"
