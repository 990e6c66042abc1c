#pragma once
// The averaged sample: the colour under the pointer as the mean of a small square of pixels
// around it, and the setting that chooses the square's size.

#include <QImage>
#include <QPoint>
#include <QString>

#include "color/ColorCode.h"

// The key in [common] of setting.ini: "sample=1", 3, 5 or 9.
inline const QString kSampleSizeKey = QStringLiteral("sample");

// The square's side that the setting's text names: "1", "3", "5" or "9". Anything else reads as
// 1, a single pixel: a missing key, "2", "03", " 3".
int sampleSizeOf(const QString& settingValue);

// The mean of the pixels of the size x size square centred on centre (an even size is taken as
// the next odd one), over the pixels that lie inside the image: near an edge the square is
// clipped, and its fewer pixels are averaged. Each channel's mean is rounded halves to even;
// alpha is ignored. None when the centre lies outside the image.
ColorValue averagedSample(const QImage& image, QPoint centre, int size);
