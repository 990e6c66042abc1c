#include "picture/PictureLoader.h"

#include <QFile>
#include <QImageReader>
#include <QtGlobal>
#include <optional>

#include "platform/files/RegularFile.h"

namespace {

// The most memory a picture's decoded image may take, whichever Qt reads it (Qt's own default
// limit is 128 MiB in 6.4 and 256 MiB in 6.8): an 8K photo, 7680 × 4320, fits whole.
constexpr int kPictureLimitMiB = 128;

// What the decoders said while a picture was read.
struct DecoderReport {
  // The JPEG decoder reports a truncated file only as a warning, while it fills the missing rows
  // with grey; such a picture counts as damaged.
  bool truncated = false;
  // Qt refused an image that a decoder asked for, at the allocation limit; the reader's own error
  // for that is the one it gives for damaged data.
  bool overLimit = false;
};

DecoderReport g_report;
QtMessageHandler g_previousHandler = nullptr;

void watchDecoderMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("premature end"), Qt::CaseInsensitive)) {
    g_report.truncated = true;
    return;
  }
  if (text.contains(QLatin1String("allocation limit"), Qt::CaseInsensitive)) {
    g_report.overLimit = true;
    return;
  }
  if (g_previousHandler) g_previousHandler(type, context, text);
}

// While a picture is read: the decoders' messages are watched, and Qt's allocation limit, which is
// one for the whole process (QImageReader has none per reader), is the picture's, so that whatever
// a decoder allocates beyond the loader's reckoning is refused at the same bound on every Qt. Both
// are given back at the end.
class PictureReading {
 public:
  PictureReading() : m_limit(QImageReader::allocationLimit()) {
    QImageReader::setAllocationLimit(kPictureLimitMiB);
    g_report = {};
    g_previousHandler = qInstallMessageHandler(watchDecoderMessages);
  }
  ~PictureReading() {
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    QImageReader::setAllocationLimit(m_limit);
  }
  PictureReading(const PictureReading&) = delete;
  PictureReading& operator=(const PictureReading&) = delete;

 private:
  int m_limit;
};

// Whether the decoder makes the picture smaller by the format's own means, cheaply: a JPEG's blocks
// decode directly at a half, a quarter or an eighth of their size. Any other picture is decoded
// whole, on every Qt, and stretched when shown: a PNG reader that offers scaled reads (Qt 6.4's)
// still inflates every row at full size and smooths the rows down, and one that offers none (Qt
// 6.8's) makes the whole image, so the same PNG would open on one and be too large on the other,
// with other colours.
bool scalesWhileDecoding(QImageReader& reader) {
  return reader.format() == "jpeg" && reader.supportsOption(QImageIOHandler::ScaledSize);
}

struct Decoding {
  QSize asked;  // what the decoder is asked for: the full size, or a fraction of it
  QSize made;   // the largest image the decoder makes on the way
};

// The full size divided by the largest power of two, up to 8, that keeps it at least as large as
// shown, rounded down. A JPEG decoder works at the least fraction M/8 of the full size that is no
// smaller than the size asked for, rounding up (a quarter of 2001 × 1601 is 501 × 401), and then
// resizes its result to the size asked for. Asked for the size rounded up, it would work at a
// larger fraction, on up to four times the pixels, and smooth the result down.
Decoding decodingFor(QSize full, QSize shown, bool scales) {
  if (scales) {
    for (int factor : {8, 4, 2}) {
      const QSize asked(full.width() / factor, full.height() / factor);
      if (!asked.isEmpty() && asked.width() >= shown.width() && asked.height() >= shown.height())
        return {asked,
                QSize((full.width() + factor - 1) / factor, (full.height() + factor - 1) / factor)};
    }
  }
  return {full, full};
}

// Whether an image of this size and format passes the picture's bound, reckoned as Qt reckons its
// allocation limit, at no less than 4 bytes a pixel: some decoders work at that depth whatever the
// file holds.
bool beyondLimit(QSize size, QImage::Format format) {
  const qint64 bytesPerPixel = qMax(4, QImage::toPixelFormat(format).bitsPerPixel() / 8);
  return qint64(size.width()) * size.height() * bytesPerPixel >
         qint64(kPictureLimitMiB) * 1024 * 1024;
}

// Why a read gave no picture, if it gave none: the one place where the reader's failures become the
// program's.
std::optional<PictureFailure> failureOf(const QImage& image, const DecoderReport& report) {
  if (report.overLimit) return PictureFailure::TooLarge;
  if (image.isNull() || report.truncated) return PictureFailure::Unsupported;
  return std::nullopt;
}

}  // namespace

PictureResult loadPicture(const QString& path, const std::function<QSize(QSize)>& shownSize) {
  QFile file;
  if (!openRegularFile(path, file)) return PictureFailure::Unreadable;
  const PictureReading reading;
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  const QSize full = reader.size();
  if (!full.isValid() || full.isEmpty())
    return failureOf(QImage(), g_report).value_or(PictureFailure::Unsupported);

  // Judged from the declared size, before any decoding.
  const Decoding decoding = decodingFor(full, shownSize(full), scalesWhileDecoding(reader));
  if (beyondLimit(decoding.made, reader.imageFormat())) return PictureFailure::TooLarge;
  if (decoding.asked != full) reader.setScaledSize(decoding.asked);

  QImage image = reader.read();
  if (const std::optional<PictureFailure> failure = failureOf(image, g_report)) return *failure;
  return LoadedPicture{std::move(image), full};
}
