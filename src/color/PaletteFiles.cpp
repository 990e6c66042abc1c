#include "color/PaletteFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "color/ColorForms.h"

using namespace Qt::StringLiterals;

namespace {

QString positionText(QPoint position) {
  return u"%1, %2"_s.arg(position.x()).arg(position.y());
}

}  // namespace

QByteArray gimpPaletteText(const QList<PaletteEntry>& entries, const QString& name) {
  QString oneLineName = name;
  oneLineName.replace(u'\r', u' ').replace(u'\n', u' ');
  QString text = u"GIMP Palette\nName: "_s + oneLineName + u"\nColumns: 0\n#\n"_s;
  for (const PaletteEntry& entry : entries) {
    const ColorValue c = entry.color;
    text += u"%1 %2 %3\t"_s.arg(redOfValue(c), 3).arg(greenOfValue(c), 3).arg(blueOfValue(c), 3) +
            webHexText(c) + u" ("_s + positionText(entry.position) + u")\n"_s;
  }
  return text.toUtf8();
}

QByteArray cssPaletteText(const QList<PaletteEntry>& entries) {
  QString text = u":root {\n"_s;
  for (qsizetype i = 0; i < entries.size(); ++i)
    text += u"  --color-%1: %2; /* %3 */\n"_s.arg(i + 1).arg(webHexText(entries[i].color),
                                                             positionText(entries[i].position));
  return (text + u"}\n"_s).toUtf8();
}

QByteArray jsonPaletteText(const QList<PaletteEntry>& entries) {
  QJsonArray colors;
  for (const PaletteEntry& entry : entries) {
    const ColorValue c = entry.color;
    colors.append(QJsonObject{{u"hex"_s, webHexText(c)},
                              {u"r"_s, redOfValue(c)},
                              {u"g"_s, greenOfValue(c)},
                              {u"b"_s, blueOfValue(c)},
                              {u"x"_s, entry.position.x()},
                              {u"y"_s, entry.position.y()}});
  }
  return QJsonDocument(colors).toJson(QJsonDocument::Indented);
}
