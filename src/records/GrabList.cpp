#include "records/GrabList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

QString grabEntry(QPoint at, const QString& dec, const QString& hex, const QString& red,
                  const QString& green, const QString& blue) {
  return u"X:"_s + QString::number(at.x()) + u";Y:"_s + QString::number(at.y()) + u";Dec:"_s + dec +
         u";Hex:"_s + hex + u";R:"_s + red + u";G:"_s + green + u";B:"_s + blue;
}

QString grabListText(const QStringList& entries) {
  QString text;
  for (qsizetype i = 0; i < entries.size(); ++i)
    text += u"(%1) "_s.arg(i + 1) + entries[i] + u"\r\n"_s;
  return text;
}

namespace {

struct FileType {
  GrabListForm form;
  const char* description;  // untranslated, in the context PickerText with the picker's texts
  const char16_t* extension;
};

constexpr FileType kFileTypes[] = {
    {GrabListForm::Text, QT_TRANSLATE_NOOP("PickerText", "文本文件"), u"txt"},
    {GrabListForm::Gimp, QT_TRANSLATE_NOOP("PickerText", "GIMP 调色板"), u"gpl"},
    {GrabListForm::Css, QT_TRANSLATE_NOOP("PickerText", "CSS 自定义属性"), u"css"},
    {GrabListForm::Json, "JSON", u"json"},
};

}  // namespace

QString grabListFilter() {
  QStringList parts;
  for (const FileType& type : kFileTypes)
    parts << QCoreApplication::translate("PickerText", type.description)
          << u"*."_s + QString::fromUtf16(type.extension);
  return parts.join(u'|');
}

GrabListTarget grabListTarget(const QString& typed, int filterIndex) {
  const QString suffix = QFileInfo(typed).suffix();
  for (const FileType& type : kFileTypes)
    if (suffix.compare(QString::fromUtf16(type.extension), Qt::CaseInsensitive) == 0)
      return {typed, type.form};
  const FileType& chosen =
      kFileTypes[std::clamp<qsizetype>(filterIndex, 0, std::size(kFileTypes) - 1)];
  return {typed + u'.' + QString::fromUtf16(chosen.extension), chosen.form};
}

QByteArray paletteFileBytes(GrabListForm form, const QList<PaletteEntry>& entries,
                            const QString& path) {
  QList<PaletteEntry> colors;
  for (const PaletteEntry& entry : entries)
    if (entry.color.isValid()) colors << entry;
  switch (form) {
    case GrabListForm::Gimp:
      return gimpPaletteText(colors, QFileInfo(path).completeBaseName());
    case GrabListForm::Css:
      return cssPaletteText(colors);
    case GrabListForm::Json:
      return jsonPaletteText(colors);
    case GrabListForm::Text:
      break;
  }
  return {};
}
