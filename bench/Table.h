#pragma once
// The aligned text tables that the benchmarks print.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace table {

// Right-aligned in width characters, or left-aligned in -width.
inline QString cell(const QString& text, int width) {
  return width < 0 ? text.leftJustified(-width) : text.rightJustified(width);
}

inline QString line(const QStringList& cells, const QList<int>& widths) {
  QString line;
  for (int i = 0; i < cells.size(); ++i)
    line += (i ? QStringLiteral("  ") : QString()) + cell(cells[i], widths[i]);
  return line;
}

inline QString number(double value, int decimals = 1) {
  return QString::number(value, 'f', decimals);
}

inline void printLine(const QString& line) {
  std::printf("%s\n", qUtf8Printable(line));
  std::fflush(stdout);
}

}  // namespace table
