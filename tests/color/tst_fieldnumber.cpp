#include <QTest>
#include <cfloat>

#include "color/FieldNumber.h"

using namespace Qt::StringLiterals;

class TestFieldNumber : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void reads_data();
  void reads();
};

void TestFieldNumber::reads_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("expected");

  QTest::newRow("empty") << u""_s << 0.0;
  QTest::newRow("no number") << u"abc"_s << 0.0;
  QTest::newRow("default setting text") << u"无相关项"_s << 0.0;
  QTest::newRow("plain") << u"255"_s << 255.0;
  QTest::newRow("leading zeros") << u"012"_s << 12.0;
  QTest::newRow("trailing garbage") << u"255abc"_s << 255.0;
  QTest::newRow("blanks anywhere") << u" 1 2\t3\n"_s << 123.0;
  QTest::newRow("blank between sign and digits") << u"- 7"_s << -7.0;
  QTest::newRow("negative") << u"-7"_s << -7.0;
  QTest::newRow("plus sign") << u"+5"_s << 5.0;
  QTest::newRow("lone sign") << u"-"_s << 0.0;
  QTest::newRow("double sign") << u"--1"_s << 0.0;
  QTest::newRow("fraction") << u"255.5"_s << 255.5;
  QTest::newRow("leading point") << u".5"_s << 0.5;
  QTest::newRow("second point ends it") << u"1.2.3"_s << 1.2;
  QTest::newRow("comma is no point") << u"1,5"_s << 1.0;
  QTest::newRow("exponent E") << u"1E3"_s << 1000.0;
  QTest::newRow("exponent d with sign") << u"25d-1"_s << 2.5;
  QTest::newRow("exponent without digits") << u"1e"_s << 1.0;
  QTest::newRow("exponent sign without digits") << u"7e+x"_s << 7.0;
  QTest::newRow("point without digits") << u"."_s << 0.0;
  QTest::newRow("hex") << u"&HFF"_s << 255.0;
  QTest::newRow("hex lower case, stops at non-digit") << u"&h1fg"_s << 31.0;
  QTest::newRow("hex of all ones is not negative") << u"&HFFFF"_s << 65535.0;
  QTest::newRow("octal") << u"&O17"_s << 15.0;
  QTest::newRow("octal stops at 8") << u"&o78"_s << 7.0;
  QTest::newRow("ampersand alone") << u"&"_s << 0.0;
  QTest::newRow("ampersand other") << u"&X1"_s << 0.0;
  QTest::newRow("hex without digits") << u"&H"_s << 0.0;
  QTest::newRow("sign before hex") << u"-&H10"_s << 0.0;
  QTest::newRow("full-width digit ends it") << u"1２"_s << 1.0;
  QTest::newRow("underflow") << u"1e-400"_s << 0.0;
  QTest::newRow("beyond a double") << u"1e400"_s << DBL_MAX;
  QTest::newRow("beyond a double, negative") << u"-9e99999999999999999999"_s << -DBL_MAX;
  QTest::newRow("hex beyond a double") << u"&H"_s + QString(300, u'F') << DBL_MAX;
}

void TestFieldNumber::reads() {
  QFETCH(QString, text);
  QFETCH(double, expected);
  QCOMPARE(leadingNumber(text), expected);
}

QTEST_APPLESS_MAIN(TestFieldNumber)
#include "tst_fieldnumber.moc"
