#include "records/RecordFile.h"

#include <QCoreApplication>

#include "platform/Dialogs.h"
#include "platform/files/TextFile.h"

namespace {

bool saidIfFailed(bool written, const QString& path, MessageBox& messageBox, QWidget* owner) {
  if (!written) messageBox.show(owner, cannotSaveMessage(path));
  return written;
}

}  // namespace

bool saveRecordFile(const QString& path, QStringView text, MessageBox& messageBox, QWidget* owner) {
  return saidIfFailed(writeLocaleTextFile(path, text), path, messageBox, owner);
}

bool saveRecordFile(const QString& path, const QByteArray& bytes, MessageBox& messageBox,
                    QWidget* owner) {
  return saidIfFailed(writeWholeFile(path, bytes), path, messageBox, owner);
}

QString cannotSaveMessage(const QString& path) {
  return QCoreApplication::translate("RecordFile", "无法保存文件“%1”！").arg(path);
}
