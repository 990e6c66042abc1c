#include "picture/PictureLoader.h"

#include <QFile>
#include <QImageReader>
#include <QtGlobal>

#include "platform/files/RegularFile.h"

namespace {

// The JPEG decoder reports a truncated file only as a warning, while it fills the missing rows
// with grey; such a picture counts as damaged.
bool g_truncated = false;
QtMessageHandler g_previousHandler = nullptr;

void watchDecoderMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("premature end"), Qt::CaseInsensitive)) {
    g_truncated = true;
    return;
  }
  if (g_previousHandler) g_previousHandler(type, context, text);
}

// The size to decode at: the full size divided by the largest power of two, up to 8, that keeps
// it at least as large as shown. JPEG decoders scale by these factors exactly, without a
// smoothing pass of their own.
QSize decodeSize(QSize full, QSize shown) {
  for (int factor : {8, 4, 2}) {
    const QSize scaled((full.width() + factor - 1) / factor, (full.height() + factor - 1) / factor);
    if (scaled.width() >= shown.width() && scaled.height() >= shown.height()) return scaled;
  }
  return full;
}

// Whether an image of this size and format passes the limit that Qt puts on every image it
// allocates, reckoned as Qt reckons it, at no less than 4 bytes a pixel: some decoders work at that
// depth whatever the file holds. The limit is Qt's, left as it is for the whole program.
bool beyondLimit(QSize size, QImage::Format format) {
  constexpr int kLimitWhereQtHasNone = 128;  // MiB, Qt's default
  const int limit = QImageReader::allocationLimit();
  const qint64 bytesPerPixel = qMax(4, QImage::toPixelFormat(format).bitsPerPixel() / 8);
  return qint64(size.width()) * size.height() * bytesPerPixel >
         qint64(limit > 0 ? limit : kLimitWhereQtHasNone) * 1024 * 1024;
}

}  // namespace

PictureResult loadPicture(const QString& path, const std::function<QSize(QSize)>& shownSize) {
  QFile file;
  if (!openRegularFile(path, file)) return PictureFailure::Unreadable;
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  const QSize full = reader.size();
  if (!full.isValid() || full.isEmpty()) return PictureFailure::Unsupported;

  // A decoder that cannot scale makes the whole picture.
  const QSize decode =
      reader.supportsOption(QImageIOHandler::ScaledSize) ? decodeSize(full, shownSize(full)) : full;
  if (beyondLimit(decode, reader.imageFormat())) return PictureFailure::TooLarge;
  if (decode != full) reader.setScaledSize(decode);

  g_truncated = false;
  g_previousHandler = qInstallMessageHandler(watchDecoderMessages);
  QImage image = reader.read();
  qInstallMessageHandler(g_previousHandler);
  g_previousHandler = nullptr;
  if (image.isNull() || g_truncated) return PictureFailure::Unsupported;
  return LoadedPicture{std::move(image), full};
}
