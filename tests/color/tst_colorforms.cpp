#include <QTest>
#include <cfloat>
#include <cmath>

#include "color/ColorForms.h"
#include "color/ColorSpaces.h"
#include "color/CssColorReader.h"

using namespace Qt::StringLiterals;

using FormFunction = QString (*)(ColorValue);
Q_DECLARE_METATYPE(FormFunction)
Q_DECLARE_METATYPE(ColorTriple)
Q_DECLARE_METATYPE(std::optional<ColorValue>)

namespace {

ColorValue colorOfCode(std::int32_t code) {
  return colorValueOf(ColorCode(code));
}

// The triples' components, each within its own tolerance.
bool near(const ColorTriple& actual, const ColorTriple& expected, const ColorTriple& tolerance) {
  for (std::size_t i = 0; i < 3; ++i)
    if (!(std::fabs(actual[i] - expected[i]) <= tolerance[i])) return false;
  return true;
}

QByteArray tripleText(const ColorTriple& t) {
  return QByteArray::number(t[0], 'g', 8) + ' ' + QByteArray::number(t[1], 'g', 8) + ' ' +
         QByteArray::number(t[2], 'g', 8);
}

}  // namespace

class TestColorForms : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void forms_data();
  void forms();
  void pickFormats_data();
  void pickFormats();
  void decimals_data();
  void decimals();
  void decimalsOfTheLargest();
  void referenceValues_data();
  void referenceValues();
  void reader_data();
  void reader();
  void templates_data();
  void templates();
  void longTemplates();
};

void TestColorForms::forms_data() {
  QTest::addColumn<FormFunction>("form");
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("expected");
  const auto row = [](const char* tag, FormFunction form, int code, const QString& expected) {
    QTest::newRow(tag) << form << code << expected;
  };
  row("rgb comma", rgbCommaText, 0x123456, u"rgb(18, 52, 86)"_s);
  row("rgb space", rgbSpaceText, 0x123456, u"rgb(18 52 86)"_s);
  row("0x", prefixedHexText, 0x12AB5F, u"0x12AB5F"_s);
  row("web hex", webHexText, 0x12AB5F, u"#12AB5F"_s);
  row("plain hex", plainHexText, 0x00AB5F, u"00AB5F"_s);
  // Worked by hand from CSS's rgbToHsl: blue is largest, so the hue is 60 ((r - g) / (b - r) + 4)
  // = 210; lightness (86 + 18) / 510, saturation (86 - 52) / 52.
  row("hsl", hslText, 0x123456, u"hsl(210 65.4% 20.4%)"_s);
  row("hsl of red", hslText, 0xFF0000, u"hsl(0 100% 50%)"_s);
  row("hsl of a grey has hue 0", hslText, 0xFFFFFF, u"hsl(0 0% 100%)"_s);
  row("hsl just short of 360", hslText, 0xFF0001, u"hsl(359.8 100% 50%)"_s);
  // CSS Color 4's oklch() example for sRGB red is oklch(62.8% 0.2577 29.23).
  row("oklch of red", oklchText, 0xFF0000, u"oklch(62.8% 0.25768 29.23)"_s);
  row("oklch of white, no hue", oklchText, 0xFFFFFF, u"oklch(100% 0 0)"_s);
  row("oklch of black", oklchText, 0x000000, u"oklch(0% 0 0)"_s);
  // CSS Color 4 gives sRGB red as lab(54.29% 80.8 69.89); white's a and b are a hair below 0.
  row("lab of red", labText, 0xFF0000, u"lab(54.29% 80.8 69.89)"_s);
  row("lab of white, no -0", labText, 0xFFFFFF, u"lab(100% 0 0)"_s);
  // max 86, min 18: saturation 68 / 86, value 86 / 255.
  row("hsv", hsvText, 0x123456, u"hsv(210 79.1% 33.7%)"_s);
  // black 1 - 86 / 255; cyan 1 - 18 / 86, magenta 1 - 52 / 86.
  row("cmyk", cmykText, 0x123456, u"cmyk(79.1% 39.5% 0% 66.3%)"_s);
  row("cmyk of black", cmykText, 0x000000, u"cmyk(0% 0% 0% 100%)"_s);
}

void TestColorForms::forms() {
  QFETCH(FormFunction, form);
  QFETCH(int, code);
  QFETCH(QString, expected);
  QCOMPARE(form(colorOfCode(code)), expected);
}

// Each --pick format word names the form it prints.
void TestColorForms::pickFormats_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("expected");
  QTest::newRow("hex") << u"hex"_s << u"#123456"_s;
  QTest::newRow("plain") << u"plain"_s << u"123456"_s;
  QTest::newRow("rgb") << u"rgb"_s << u"rgb(18, 52, 86)"_s;
  QTest::newRow("hsl") << u"hsl"_s << u"hsl(210 65.4% 20.4%)"_s;
  QTest::newRow("oklch") << u"oklch"_s << u"oklch(31.92% 0.07245 251.17)"_s;
  QTest::newRow("lab") << u"lab"_s << u"lab(20.68% -2.28 -24.59)"_s;
  QTest::newRow("code") << u"code"_s << u"0x123456"_s;
  QTest::newRow("dec") << u"dec"_s << u"1193046"_s;
}

void TestColorForms::pickFormats() {
  QFETCH(QString, name);
  QFETCH(QString, expected);
  for (const ColorForm& form : colorForms()) {
    if (form.formatName && name == QStringView(form.formatName)) {
      QCOMPARE(form.text(colorOfCode(0x123456)), expected);
      return;
    }
  }
  QFAIL("no form has this --pick name");
}

void TestColorForms::decimals_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("expected");
  QTest::newRow("trailing zeros") << 20.40 << 2 << u"20.4"_s;
  QTest::newRow("whole") << 100.0 << 1 << u"100"_s;
  QTest::newRow("small") << 0.072449 << 5 << u"0.07245"_s;
  QTest::newRow("negative") << -24.586 << 2 << u"-24.59"_s;
  QTest::newRow("negative zero") << -0.004 << 2 << u"0"_s;
  QTest::newRow("half to even") << 2.5 << 0 << u"2"_s;
  // 0.125 is exact in binary, so its half is a true half.
  QTest::newRow("exact half") << 0.125 << 2 << u"0.12"_s;
  QTest::newRow("huge") << 1e20 << 2 << u"100000000000000000000"_s;
  QTest::newRow("not a number") << std::nan("") << 2 << u"0"_s;
}

void TestColorForms::decimals() {
  QFETCH(double, value);
  QFETCH(int, decimals);
  QFETCH(QString, expected);
  QCOMPARE(decimalsText(value, decimals), expected);
}

// The largest double has 309 digits; asked for far more decimals than a double holds, the text
// is still whole and exact.
void TestColorForms::decimalsOfTheLargest() {
  const QString text = decimalsText(-DBL_MAX, 1000);
  QCOMPARE(text.size(), 310);
  QVERIFY2(text.startsWith(u"-17976931348623157"_s) && text.endsWith(u"858368"_s),
           qPrintable(text));
}

void TestColorForms::referenceValues_data() {
  QTest::addColumn<ColorTriple>("actual");
  QTest::addColumn<ColorTriple>("expected");
  QTest::addColumn<ColorTriple>("tolerance");
  // Ottosson's published OKLab test values, XYZ (D65) to OKLab, three decimals.
  const ColorTriple okTolerance{0.0006, 0.0006, 0.0006};
  QTest::newRow("OKLab of D65 white")
      << oklabOfXyzD65({0.950, 1.000, 1.089}) << ColorTriple{1.000, 0.000, 0.000} << okTolerance;
  QTest::newRow("OKLab of X") << oklabOfXyzD65({1, 0, 0}) << ColorTriple{0.450, 1.236, -0.019}
                              << okTolerance;
  QTest::newRow("OKLab of Y") << oklabOfXyzD65({0, 1, 0}) << ColorTriple{0.922, -0.671, 0.263}
                              << okTolerance;
  QTest::newRow("OKLab of Z") << oklabOfXyzD65({0, 0, 1}) << ColorTriple{0.153, -1.415, -0.449}
                              << okTolerance;
  // CSS Color 4's oklch() examples: sRGB red and blue.
  QTest::newRow("oklch of red") << oklchOf(colorValueOf(255, 0, 0))
                                << ColorTriple{0.628, 0.2577, 29.23}
                                << ColorTriple{0.0005, 0.00005, 0.005};
  QTest::newRow("oklch of blue") << oklchOf(colorValueOf(0, 0, 255))
                                 << ColorTriple{0.452, 0.313, 264.05}
                                 << ColorTriple{0.0005, 0.0005, 0.005};
  // CSS Color 4's lab() examples: sRGB red, and lab(29.2345% 39.3825 20.0664) as
  // rgb(49.06% 13.87% 15.9%).
  QTest::newRow("lab of red") << labOf(colorValueOf(255, 0, 0)) << ColorTriple{54.29, 80.8, 69.89}
                              << ColorTriple{0.005, 0.005, 0.005};
  QTest::newRow("sRGB of a lab") << encodedSrgbOfLab({29.2345, 39.3825, 20.0664})
                                 << ColorTriple{0.4906, 0.1387, 0.159}
                                 << ColorTriple{0.00005, 0.00005, 0.0005};
  // IEC 61966-2-1's transfer function at the middle code value, and back.
  QTest::newRow("sRGB transfer") << ColorTriple{linearOfEncoded(0.5), encodedOfLinear(0.214041),
                                                linearOfEncoded(-0.5)}
                                 << ColorTriple{0.214041, 0.5, -0.214041}
                                 << ColorTriple{1e-6, 1e-6, 1e-6};
}

void TestColorForms::referenceValues() {
  QFETCH(ColorTriple, actual);
  QFETCH(ColorTriple, expected);
  QFETCH(ColorTriple, tolerance);
  QVERIFY2(near(actual, expected, tolerance),
           tripleText(actual) + " against " + tripleText(expected));
}

void TestColorForms::reader_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<std::optional<ColorValue>>("expected");
  const std::optional<ColorValue> none;
  const auto rgb = [](int r, int g, int b) { return std::optional(colorValueOf(r, g, b)); };
  QTest::newRow("hex") << u"#12aB5f"_s << rgb(0x12, 0xAB, 0x5F);
  QTest::newRow("short hex") << u"#abc"_s << rgb(0xAA, 0xBB, 0xCC);
  QTest::newRow("short hex, alpha") << u"#abcd"_s << rgb(0xAA, 0xBB, 0xCC);
  QTest::newRow("hex, alpha") << u" #12345678 "_s << rgb(0x12, 0x34, 0x56);
  QTest::newRow("five digits") << u"#12345"_s << none;
  QTest::newRow("not hex") << u"#12345g"_s << none;
  QTest::newRow("rgb commas") << u"rgb(18, 52, 86)"_s << rgb(18, 52, 86);
  QTest::newRow("rgb any case") << u"RGB(18 52 86)"_s << rgb(18, 52, 86);
  QTest::newRow("rgba alpha") << u"rgba(18,52,86,0.5)"_s << rgb(18, 52, 86);
  QTest::newRow("rgb slash alpha") << u"rgb(18 52 86 / 50%)"_s << rgb(18, 52, 86);
  QTest::newRow("rgb percent") << u"rgb(100% 0% 50%)"_s << rgb(255, 0, 128);
  QTest::newRow("rgb clamped") << u"rgb(300 -5 1e1)"_s << rgb(255, 0, 10);
  QTest::newRow("rgb none") << u"rgb(none 52 86)"_s << rgb(0, 52, 86);
  // CSS Color 4's hsl() examples.
  QTest::newRow("hsl green") << u"hsl(120deg 100% 25%)"_s << rgb(0, 128, 0);
  QTest::newRow("hsl turn") << u"hsl(0.5turn 100% 50%)"_s << rgb(0, 255, 255);
  QTest::newRow("hsla commas") << u"hsla(240, 100%, 50%, 1)"_s << rgb(0, 0, 255);
  QTest::newRow("hsl negative hue") << u"hsl(-120 100% 50%)"_s << rgb(0, 0, 255);
  QTest::newRow("hsl no hue") << u"hsl(none 0% 50%)"_s << rgb(128, 128, 128);
  QTest::newRow("oklch red") << u"oklch(62.8% 0.2577 29.23)"_s << rgb(255, 0, 0);
  QTest::newRow("oklch blue") << u"oklch(45.2% 0.313 264.05)"_s << rgb(0, 0, 255);
  QTest::newRow("oklch number") << u"oklch(1 0 0)"_s << rgb(255, 255, 255);
  QTest::newRow("oklab red") << u"oklab(62.8% 0.2249 0.1258)"_s << rgb(255, 0, 0);
  QTest::newRow("oklab percent axes") << u"oklab(0.628 56.22% 31.45%)"_s << rgb(255, 0, 0);
  QTest::newRow("lab red") << u"lab(54.29% 80.8 69.89)"_s << rgb(255, 0, 0);
  QTest::newRow("lab example") << u"lab(29.2345% 39.3825 20.0664)"_s << rgb(125, 35, 41);
  QTest::newRow("empty") << QString() << none;
  QTest::newRow("two components") << u"rgb(1 2)"_s << none;
  QTest::newRow("four without a slash") << u"rgb(1 2 3 4)"_s << none;
  QTest::newRow("five") << u"rgb(1, 2, 3, 4, 5)"_s << none;
  QTest::newRow("slash without alpha") << u"rgb(1 2 3 /)"_s << none;
  QTest::newRow("unclosed") << u"hsl(120 100% 25%"_s << none;
  QTest::newRow("unknown notation") << u"hwb(1 2 3)"_s << none;
  QTest::newRow("infinity") << u"rgb(inf 0 0)"_s << none;
  QTest::newRow("beyond double") << u"rgb(1e400 0 0)"_s << none;
  QTest::newRow("two signs") << u"rgb(+-1 0 0)"_s << none;
  QTest::newRow("angle in rgb") << u"rgb(1deg 2 3)"_s << none;
  QTest::newRow("angle in lab") << u"lab(50% 10deg 0)"_s << none;
  QTest::newRow("percent hue") << u"hsl(50% 10% 0%)"_s << none;
  QTest::newRow("unknown unit") << u"rgb(1px 2 3)"_s << none;
  QTest::newRow("full-width digit") << u"rgb(１ 2 3)"_s << none;
  QTest::newRow("too long") << u"rgb(1 2 3"_s + QString(300, u' ') + u')' << none;
}

void TestColorForms::reader() {
  QFETCH(QString, text);
  QFETCH(std::optional<ColorValue>, expected);
  const std::optional<ColorValue> read = readCssColor(text);
  QVERIFY2(read == expected, qPrintable(read ? webHexText(*read) : u"nothing"_s));
}

void TestColorForms::templates_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<QString>("expected");
  QTest::newRow("decimal") << u"{r}, {g}, {b}"_s << u"171, 52, 86"_s;
  QTest::newRow("six digits") << u"#{HEX} {hex}"_s << u"#AB3456 ab3456"_s;
  QTest::newRow("two digits") << u"{rx}{gx}{bx} {RX}-{GX}-{BX}"_s << u"ab3456 AB-34-56"_s;
  QTest::newRow("escapes") << u"{{r}} = {r}"_s << u"{r} = 171"_s;
  QTest::newRow("escape around a placeholder") << u"{{{r}}}"_s << u"{171}"_s;
  QTest::newRow("unknown stays") << u"{x} {red} {R} {Rx} {}"_s << u"{x} {red} {R} {Rx} {}"_s;
  QTest::newRow("lone braces") << u"{ r } {r }{"_s << u"{ r } {r }{"_s;
  QTest::newRow("closing braces") << u"}}}"_s << u"}}"_s;
  QTest::newRow("empty") << QString() << QString();
}

void TestColorForms::templates() {
  QFETCH(QString, pattern);
  QFETCH(QString, expected);
  QCOMPARE(templateText(pattern, colorValueOf(171, 52, 86)), expected);
}

void TestColorForms::longTemplates() {
  const ColorValue color = colorValueOf(171, 52, 86);
  constexpr int kRepeats = 100000;
  QCOMPARE(templateText(u"{HEX}"_s.repeated(kRepeats), color), u"AB3456"_s.repeated(kRepeats));
  // Every brace opens a search for a placeholder, and none is found.
  const QString unclosed = u"{r"_s.repeated(kRepeats);
  QCOMPARE(templateText(unclosed, color), unclosed);
}

QTEST_GUILESS_MAIN(TestColorForms)
#include "tst_colorforms.moc"
