#include <QColor>
#include <QTest>

#include "color/ColorForms.h"
#include "color/NamedColors.h"

using namespace Qt::StringLiterals;

class TestNamedColors : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void list();
  void nearest_data();
  void nearest();
};

void TestNamedColors::list() {
  const std::span<const NamedColor> colors = namedColors();
  QCOMPARE(colors.size(), std::size_t(148));
  int knownToQt = 0;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const NamedColor& c = colors[i];
    const QByteArray at = c.name.toLatin1();
    if (i > 0) QVERIFY2(colors[i - 1].name < c.name, at + " out of order");
    // Qt keeps the same list (SVG's, which CSS took) apart from ours.
    if (QColor::isValidColorName(c.name)) {
      ++knownToQt;
      QVERIFY2(colorValueOf(QColor::fromString(c.name)) == c.color, at);
    }
  }
  QVERIFY2(knownToQt >= 147, QByteArray::number(knownToQt));
  // CSS's one addition to SVG's list.
  const auto purple = std::find_if(colors.begin(), colors.end(),
                                   [](const NamedColor& c) { return c.name == u"rebeccapurple"; });
  QVERIFY(purple != colors.end());
  QCOMPARE(webHexText(purple->color), u"#663399"_s);
}

void TestNamedColors::nearest_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("exact");
  QTest::newRow("red") << 0xFF0000 << u"red"_s << true;
  QTest::newRow("rebeccapurple") << 0x663399 << u"rebeccapurple"_s << true;
  // Two spellings of one value: the first in the list.
  QTest::newRow("aqua, not cyan") << 0x00FFFF << u"aqua"_s << true;
  QTest::newRow("fuchsia, not magenta") << 0xFF00FF << u"fuchsia"_s << true;
  QTest::newRow("gray, not grey") << 0x808080 << u"gray"_s << true;
  QTest::newRow("darkgray") << 0xA9A9A9 << u"darkgray"_s << true;
  QTest::newRow("darkslategray") << 0x2F4F4F << u"darkslategray"_s << true;
  QTest::newRow("dimgray") << 0x696969 << u"dimgray"_s << true;
  QTest::newRow("lightgray") << 0xD3D3D3 << u"lightgray"_s << true;
  QTest::newRow("lightslategray") << 0x778899 << u"lightslategray"_s << true;
  QTest::newRow("slategray") << 0x708090 << u"slategray"_s << true;
  QTest::newRow("next to red") << 0xFE0000 << u"red"_s << false;
  QTest::newRow("next to black") << 0x010101 << u"black"_s << false;
  // In RGB, dodgerblue (#1E90FF) is nearer; to the eye, and in OKLab, royalblue (#4169E1).
  QTest::newRow("nearer in OKLab than in RGB") << 0x0074DF << u"royalblue"_s << false;
}

void TestNamedColors::nearest() {
  QFETCH(int, code);
  QFETCH(QString, name);
  QFETCH(bool, exact);
  const NearestNamedColor nearest = nearestNamedColor(colorValueOf(ColorCode(code)));
  QCOMPARE(nearest.named.name.toString(), name);
  QCOMPARE(nearest.exact, exact);
  QCOMPARE(nearest.distance == 0, exact);
}

QTEST_GUILESS_MAIN(TestNamedColors)
#include "tst_namedcolors.moc"
