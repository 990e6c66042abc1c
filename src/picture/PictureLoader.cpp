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

}  // namespace

std::optional<LoadedPicture> loadPicture(const QString& path,
                                         const std::function<QSize(QSize)>& shownSize) {
  QFile file;
  if (!openRegularFile(path, file)) return std::nullopt;
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  const QSize full = reader.size();
  if (!full.isValid() || full.isEmpty()) return std::nullopt;

  const QSize decode = decodeSize(full, shownSize(full));
  if (decode != full && reader.supportsOption(QImageIOHandler::ScaledSize))
    reader.setScaledSize(decode);

  g_truncated = false;
  g_previousHandler = qInstallMessageHandler(watchDecoderMessages);
  QImage image = reader.read();
  qInstallMessageHandler(g_previousHandler);
  g_previousHandler = nullptr;
  if (image.isNull() || g_truncated) return std::nullopt;
  return LoadedPicture{std::move(image), full};
}
