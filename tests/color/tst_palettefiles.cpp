#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include "color/ColorForms.h"
#include "color/PaletteFiles.h"

using namespace Qt::StringLiterals;

namespace {

// A colour left of and above the first screen, as a second monitor places it, among others.
const QList<PaletteEntry> kEntries = {
    {QPoint(120, 45), colorValueOf(18, 52, 86)},
    {QPoint(0, 0), colorValueOf(255, 0, 7)},
    {QPoint(-1280, -3), colorValueOf(0, 0, 0)},
};

QString positionText(QPoint p) {
  return u"%1, %2"_s.arg(p.x()).arg(p.y());
}

}  // namespace

class TestPaletteFiles : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void gimpPalette_data();
  void gimpPalette();
  void cssProperties();
  void json();
};

void TestPaletteFiles::gimpPalette_data() {
  QTest::addColumn<QList<PaletteEntry>>("entries");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("nameLine");
  QTest::newRow("grabs") << kEntries << u"Grüne Töne"_s << u"Grüne Töne"_s;
  QTest::newRow("no colours") << QList<PaletteEntry>() << u"Empty"_s << u"Empty"_s;
  QTest::newRow("name on two lines") << kEntries << u"two\r\nlines"_s << u"two  lines"_s;
}

// Read back as GIMP reads a palette: the magic line, Name and Columns, comments, then
// "r g b<tab>name" rows, each component right-aligned in three places.
void TestPaletteFiles::gimpPalette() {
  QFETCH(QList<PaletteEntry>, entries);
  QFETCH(QString, name);
  QFETCH(QString, nameLine);
  const QByteArray file = gimpPaletteText(entries, name);
  QVERIFY(file.endsWith('\n') && !file.contains('\r'));
  const QStringList lines = QString::fromUtf8(file).split(u'\n');
  QCOMPARE(lines.size(), 4 + entries.size() + 1);  // and an empty string after the last line break
  QCOMPARE(lines[0], u"GIMP Palette"_s);
  QCOMPARE(lines[1], u"Name: "_s + nameLine);
  const QRegularExpression columns(u"^Columns: (\\d+)$"_s);
  const QRegularExpressionMatch c = columns.match(lines[2]);
  QVERIFY2(c.hasMatch() && c.captured(1).toInt() <= 255, qPrintable(lines[2]));
  QVERIFY(lines[3].startsWith(u'#'));
  const QRegularExpression row(u"^([ \\d]{3}) ([ \\d]{3}) ([ \\d]{3})\\t(.+)$"_s);
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const QRegularExpressionMatch m = row.match(lines[4 + i]);
    QVERIFY2(m.hasMatch(), qPrintable(lines[4 + i]));
    const ColorValue read =
        colorValueOf(m.captured(1).trimmed().toInt(), m.captured(2).trimmed().toInt(),
                     m.captured(3).trimmed().toInt());
    QCOMPARE(webHexText(read), webHexText(entries[i].color));
    QCOMPARE(m.captured(4),
             webHexText(entries[i].color) + u" ("_s + positionText(entries[i].position) + u')');
  }
}

void TestPaletteFiles::cssProperties() {
  const QStringList lines = QString::fromUtf8(cssPaletteText(kEntries)).split(u'\n');
  QCOMPARE(lines.size(), kEntries.size() + 3);
  QCOMPARE(lines.first(), u":root {"_s);
  QCOMPARE(lines[lines.size() - 2], u"}"_s);
  QVERIFY(lines.last().isEmpty());
  const QRegularExpression property(
      u"^  --color-(\\d+): (#[0-9A-F]{6}); /\\* (-?\\d+), (-?\\d+) \\*/$"_s);
  for (qsizetype i = 0; i < kEntries.size(); ++i) {
    const QRegularExpressionMatch m = property.match(lines[1 + i]);
    QVERIFY2(m.hasMatch(), qPrintable(lines[1 + i]));
    QCOMPARE(m.captured(1).toInt(), i + 1);
    QCOMPARE(m.captured(2), webHexText(kEntries[i].color));
    QCOMPARE(QPoint(m.captured(3).toInt(), m.captured(4).toInt()), kEntries[i].position);
  }
  QCOMPARE(cssPaletteText({}), QByteArray(":root {\n}\n"));
}

void TestPaletteFiles::json() {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(jsonPaletteText(kEntries), &error);
  QCOMPARE(error.error, QJsonParseError::NoError);
  QVERIFY(document.isArray());
  const QJsonArray colors = document.array();
  QCOMPARE(colors.size(), kEntries.size());
  for (qsizetype i = 0; i < kEntries.size(); ++i) {
    const QJsonObject o = colors[i].toObject();
    const PaletteEntry& e = kEntries[i];
    QCOMPARE(o.size(), 6);
    QCOMPARE(o[u"hex"].toString(), webHexText(e.color));
    QCOMPARE(webHexText(colorValueOf(o[u"r"].toInt(-1), o[u"g"].toInt(-1), o[u"b"].toInt(-1))),
             webHexText(e.color));
    QCOMPARE(QPoint(o[u"x"].toInt(), o[u"y"].toInt()), e.position);
  }
  QCOMPARE(QJsonDocument::fromJson(jsonPaletteText({})).array().size(), 0);
}

QTEST_GUILESS_MAIN(TestPaletteFiles)
#include "tst_palettefiles.moc"
