#pragma once
// What the end-to-end tests of the screen picker expect of it: the pace of its polls, how long
// its windows may take, a grab-list line as it writes one, and where it is drawn on the screen.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// More than two of the picker's 100 ms polls.
inline constexpr int kPollsMs = 250;
inline constexpr int kWindowTimeoutMs = 15000;
inline const QColor kPickerBackground(224, 224, 224);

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

// Where the picker is drawn, in physical pixels: the bounds of its background colour, which
// neither background of the desktop holds, when they are mostly that colour and the picker's size
// at least. Empty when no picker shows.
inline QRect pickerArea(const QImage& shot, double scale) {
  QRect bounds;
  qint64 matching = 0;
  for (int y = 0; y < shot.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x) {
      if ((line[x] | 0xff000000) != kPickerBackground.rgb()) continue;
      bounds |= QRect(x, y, 1, 1);
      ++matching;
    }
  }
  const QSize least = QSize(300, 120) * scale;
  if (bounds.width() < least.width() || bounds.height() < least.height() ||
      matching < 0.3 * qint64(bounds.width()) * bounds.height())
    return {};
  return bounds;
}
