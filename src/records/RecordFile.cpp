#include "records/RecordFile.h"

#include "platform/Dialogs.h"
#include "platform/files/TextFile.h"

bool saveRecordFile(const QString& path, QStringView text, MessageBox& messageBox, QWidget* owner) {
  if (writeLocaleTextFile(path, text)) return true;
  messageBox.show(owner, cannotSaveMessage(path));
  return false;
}

QString cannotSaveMessage(const QString& path) {
  return QStringLiteral("无法保存文件“%1”！").arg(path);
}
