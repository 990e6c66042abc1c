#include "picture/PictureFailure.h"

using namespace Qt::StringLiterals;

QString pictureFailureMessage(PictureFailure failure) {
  switch (failure) {
    case PictureFailure::Unreadable:
      return u"无法读取图片文件！"_s;
    case PictureFailure::TooLarge:
      return u"图片太大，无法打开！"_s;
    case PictureFailure::Unsupported:
      break;
  }
  return u"不是支持的格式！"_s;
}
