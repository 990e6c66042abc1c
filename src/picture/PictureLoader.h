#pragma once
// Reading a picture file for the picture picker. A large picture is shown far smaller than its
// pixels, so it is decoded at about the size it is shown wherever the format can do that cheaply;
// the result is then stretched without smoothing. Damaged, truncated and empty files, files that
// are no picture, and pictures too large to decode in memory all fail, and so does anything but a
// regular file (or a link to one): a named pipe or a device is never opened.

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

struct LoadedPicture {
  QImage image;    // at least as large as shown, where the full size is larger
  QSize fullSize;  // the picture's own pixel size
};

// shownSize gives, for the picture's full pixel size, the size it will be shown at.
std::optional<LoadedPicture> loadPicture(const QString& path,
                                         const std::function<QSize(QSize)>& shownSize);
