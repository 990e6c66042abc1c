#include "platform/files/TextFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include "platform/files/LocaleText.h"

bool writeLocaleTextFile(const QString& path, QStringView text) {
  return writeWholeFile(path, toLocaleBytes(text));
}

bool writeWholeFile(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  if (info.exists() && (!info.isFile() || !info.isWritable())) return false;
  return replaceFile(path, bytes);
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* whyNot) {
  QSaveFile file(path);
  const auto failed = [&] {
    if (whyNot) *whyNot = file.errorString();
    return false;
  };
  // Unbuffered, so that a short write (a full disk) shows in write() and the old file stays.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failed();
  if (file.write(bytes) != bytes.size()) {
    failed();
    file.cancelWriting();
    return false;
  }
  return file.commit() || failed();
}
