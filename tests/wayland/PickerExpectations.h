#pragma once
// What the end-to-end tests of the screen picker expect of it: the pace of its polls, how long
// its windows may take, and a grab-list line as it writes one.

#include <QColor>
#include <QPoint>
#include <QString>

// More than two of the picker's 100 ms polls.
inline constexpr int kPollsMs = 250;
inline constexpr int kWindowTimeoutMs = 15000;

// A grab-list line and the colour fields as the picker writes them: Dec is the colour value
// red + green * 256 + blue * 65536.
inline QString grabEntry(QPoint at, QColor colour) {
  const int value = colour.red() + colour.green() * 256 + colour.blue() * 65536;
  return QStringLiteral("X:%1;Y:%2;Dec: %3;Hex:%4;R:%5;G:%6;B:%7")
      .arg(at.x())
      .arg(at.y())
      .arg(value)
      .arg(QString::number(value, 16).toUpper())
      .arg(colour.red())
      .arg(colour.green())
      .arg(colour.blue());
}
