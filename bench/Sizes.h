#pragma once
// Sizes as the benchmarks' options and outputs write them: WIDTHxHEIGHT.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace sizes {

// The size, or an invalid one when the text is not WIDTHxHEIGHT of two positive numbers.
inline QSize parse(const QString& text) {
  const QStringList wh = text.split(u'x');
  const QSize size = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
  return size.isEmpty() ? QSize() : size;
}

// Sizes joined by commas; none when one of them is not a size.
inline QList<QSize> parseList(const QString& text) {
  QList<QSize> list;
  for (const QString& item : text.split(u',', Qt::SkipEmptyParts)) {
    const QSize size = parse(item);
    if (!size.isValid()) return {};
    list << size;
  }
  return list;
}

}  // namespace sizes
