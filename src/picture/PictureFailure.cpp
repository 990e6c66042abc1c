#include "picture/PictureFailure.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

QString pictureFailureMessage(PictureFailure failure) {
  switch (failure) {
    case PictureFailure::Unreadable:
      return QCoreApplication::translate("PictureFailure", "无法读取图片文件！");
    case PictureFailure::TooLarge:
      return QCoreApplication::translate("PictureFailure", "图片太大，无法打开！");
    case PictureFailure::Unsupported:
      break;
  }
  return QCoreApplication::translate("PictureFailure", "不是支持的格式！");
}
