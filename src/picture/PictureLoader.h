#pragma once
// Reading a picture file for the picture picker. A large picture is shown far smaller than its
// pixels, so it is decoded at about the size it is shown wherever the format can do that cheaply;
// the result is then stretched without smoothing. Only a regular file (or a link to one) is read:
// a named pipe or a device is never opened. A picture whose decoded image would pass Qt's
// allocation limit (128 MiB unless QT_IMAGEIO_MAXALLOC says otherwise, and 128 MiB where that is
// switched off) is refused before any decoding; an 8K photo (7680 × 4320) fits even decoded whole.
// Damaged, truncated and empty files and files that are no picture are unsupported.

#include <QImage>
#include <QString>
#include <functional>
#include <variant>

#include "picture/PictureFailure.h"

struct LoadedPicture {
  QImage image;    // at least as large as shown, where the full size is larger
  QSize fullSize;  // the picture's own pixel size
};

using PictureResult = std::variant<LoadedPicture, PictureFailure>;

// shownSize gives, for the picture's full pixel size, the size it will be shown at.
PictureResult loadPicture(const QString& path, const std::function<QSize(QSize)>& shownSize);
