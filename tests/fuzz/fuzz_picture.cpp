// Fuzzes the picture picker's loading path on any file: it returns a picture or why not; a picture
// is never empty, never larger than the picture itself nor than the 128 MiB a picture may take,
// and at least as large as shown where the picture is larger; Qt's allocation limit is left as it
// was.

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "picture/PictureLayout.h"
#include "picture/PictureLoader.h"

namespace {

QTemporaryDir* g_dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  g_dir = new QTemporaryDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = g_dir->filePath(QStringLiteral("input"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  const int qtLimit = QImageReader::allocationLimit();
  QSize shown;
  const PictureResult result = loadPicture(path, [&](QSize full) {
    shown = layOutPicture(0, 0, himetricOf(full)).clientPixels;
    return shown;
  });
  if (QImageReader::allocationLimit() != qtLimit) std::abort();
  const auto* picture = std::get_if<LoadedPicture>(&result);
  if (!picture) return 0;
  const QImage& image = picture->image;
  const QSize full = picture->fullSize;
  if (image.isNull() || full.isEmpty()) std::abort();
  if (image.width() > full.width() || image.height() > full.height()) std::abort();
  if (image.width() < qMin(shown.width(), full.width()) ||
      image.height() < qMin(shown.height(), full.height()))
    std::abort();
  if (image.sizeInBytes() > qsizetype(128) * 1024 * 1024) std::abort();
  return 0;
}
