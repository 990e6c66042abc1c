#pragma once
// Reading a picture file for the picture picker. A large picture is shown far smaller than its
// pixels, so a JPEG, whose decoder can make a half, a quarter or an eighth of it cheaply, is
// decoded at about the size it is shown; any other picture is decoded whole. The result is then
// stretched without smoothing. Only a regular file (or a link to one) is read: a named pipe or a
// device is never opened. A picture whose decoded image would take more than 128 MiB is refused
// from its declared size, before any decoding, on every Qt whatever its reader's own limit; an 8K
// photo (7680 × 4320) fits even decoded whole. Damaged, truncated and empty files and files that
// are no picture are unsupported.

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
