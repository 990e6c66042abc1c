// Fuzzes the picture picker's loading path on any file: it returns a picture or why not, and a
// picture is never empty.

#include <QFile>
#include <QGuiApplication>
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
  const PictureResult result = loadPicture(
      path, [](QSize full) { return layOutPicture(0, 0, himetricOf(full)).clientPixels; });
  const auto* picture = std::get_if<LoadedPicture>(&result);
  if (picture && (picture->image.isNull() || picture->fullSize.isEmpty())) std::abort();
  return 0;
}
