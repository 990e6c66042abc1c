#include "screen/PickerText.h"

#include <QCoreApplication>

#include "color/ColorText.h"

using namespace Qt::StringLiterals;

QString pickerDecText(ColorValue value) {
  const QString number = QString::number(value.toInt());
  return value.isValid() ? u" "_s + number : number;
}

QString pickerHexText(double number) {
  return QString::number(static_cast<std::uint32_t>(roundHalfEven(number)), 16).toUpper();
}

QString portalFailureMessage(PortalFailure failure) {
  switch (failure) {
    case PortalFailure::NoPortal:
      return QCoreApplication::translate(
          "PickerText", "无法读取屏幕颜色：找不到桌面门户（xdg-desktop-portal）！");
    case PortalFailure::NoStill:
      return QCoreApplication::translate("PickerText",
                                         "无法读取屏幕颜色：桌面门户不提供截屏功能！");
    case PortalFailure::Cancelled:
      return QCoreApplication::translate("PickerText", "屏幕取色已取消。");
    case PortalFailure::NotTaken:
      return QCoreApplication::translate(
          "PickerText", "无法读取屏幕颜色：桌面未能保存截图，立即取消了截屏请求。");
    case PortalFailure::Refused:
    case PortalFailure::Denied:
      return QCoreApplication::translate("PickerText", "无法读取屏幕颜色：桌面拒绝了截屏请求！");
    case PortalFailure::Unanswered:
      return QCoreApplication::translate(
          "PickerText",
          "无法读取屏幕颜色：桌面询问是否允许截屏，但没有及时得到回答。\n"
          "可以再次屏幕取色，请在询问出现后尽快回答。");
    case PortalFailure::BadFile:
      return QCoreApplication::translate("PickerText",
                                         "无法读取屏幕颜色：桌面门户返回的截图无法打开！");
    case PortalFailure::BadColor:
      return QCoreApplication::translate("PickerText",
                                         "无法读取屏幕颜色：桌面门户返回的颜色无效！");
    case PortalFailure::NoAnswer:
      return QCoreApplication::translate("PickerText", "无法读取屏幕颜色：桌面门户没有应答！");
  }
  return {};
}

QString stillFailureMessage(PortalFailure failure, const DesktopFacts& desktop) {
  using Kind = DesktopFacts::Kind;
  if (failure == PortalFailure::NotTaken && desktop.kind == Kind::Kde &&
      !desktop.missingPictures.isEmpty())
    return QCoreApplication::translate(
               "PickerText",
               "无法读取屏幕颜色：桌面未能保存截图，因为它保存截图的图片文件夹“%1”不存在。\n"
               "创建这个文件夹后，屏幕取色即可使用。")
        .arg(desktop.missingPictures);
  // GNOME gives up its permission dialog after 25 s without an answer and leaves it on screen,
  // where it holds the keyboard; an answer given after that is not kept.
  if (failure == PortalFailure::NoAnswer && desktop.kind == Kind::Gnome)
    return portalFailureMessage(failure) +
           QCoreApplication::translate(
               "PickerText",
               "\n如果 GNOME 的截屏权限对话框仍在屏幕上，请先关闭它：它只等待 25 秒，"
               "之后的回答不会被记住。再次屏幕取色时，请在对话框出现后尽快选择“允许”。");
  // A refusal of which no more is known is no Deny: on GNOME, only the store would have told.
  if (failure == PortalFailure::Refused && desktop.kind == Kind::Gnome)
    return portalFailureMessage(failure);
  if (failure != PortalFailure::Refused && failure != PortalFailure::Denied)
    return portalFailureMessage(failure);
  // GNOME keeps one Deny for every later request of every program outside a sandbox, and has
  // no setting that shows it: the permission store is the one way back.
  if (desktop.kind == Kind::Gnome)
    return portalFailureMessage(failure) +
           QCoreApplication::translate(
               "PickerText",
               "\nGNOME 记住了截屏权限对话框中的“拒绝”，此后的截屏请求都会被直接拒绝。"
               "要重新允许截屏，请在终端中运行：\n%1")
               .arg(
                   u"gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore "
                   u"--object-path /org/freedesktop/impl/portal/PermissionStore "
                   u"--method org.freedesktop.impl.portal.PermissionStore.SetPermission "
                   u"screenshot true screenshot '' \"['yes']\""_s);
  return portalFailureMessage(failure) +
         QCoreApplication::translate("PickerText",
                                     "\n要重新允许，请在桌面的隐私或权限设置中允许截屏。");
}

QString stillPointerNotice() {
  return QCoreApplication::translate(
      "PickerText", "这个桌面的截图里画有鼠标指针：按 Ctrl+E 时指针所在处的颜色是指针的颜色。");
}

QString liveFallbackNotice(LiveFailure failure) {
  switch (failure) {
    case LiveFailure::NoCast:
      return QCoreApplication::translate(
          "PickerText", "桌面不提供带指针位置的屏幕录制，无法实时取色：这里取的是截图的颜色。");
    case LiveFailure::Cancelled:
      return QCoreApplication::translate("PickerText",
                                         "屏幕录制的选择已取消：这里取的是截图的颜色。");
    case LiveFailure::Refused:
      return QCoreApplication::translate("PickerText",
                                         "桌面拒绝了屏幕录制：这里取的是截图的颜色。");
    case LiveFailure::NoAnswer:
      return QCoreApplication::translate("PickerText",
                                         "桌面没有及时回应屏幕录制请求：这里取的是截图的颜色。");
    case LiveFailure::NoStream:
      return QCoreApplication::translate("PickerText",
                                         "屏幕录制没有送来画面：这里取的是截图的颜色。");
    case LiveFailure::Stopped:
      return QCoreApplication::translate("PickerText", "屏幕录制已停止：这里取的是截图的颜色。");
    case LiveFailure::CaptureFailed:
      return QCoreApplication::translate("PickerText",
                                         "桌面的屏幕捕获失败：这里取的是截图的颜色。");
  }
  return {};
}

QString captureFallbackNotice(bool severalScreens) {
  return severalScreens
             ? QCoreApplication::translate(
                   "PickerText", "这个桌面有多个屏幕，无法实时取色：这里取的是截图的颜色。")
             : QCoreApplication::translate("PickerText",
                                           "无法实时读取这个桌面的屏幕：这里取的是截图的颜色。");
}

QString pickerGrabKeyDescription() {
  return QCoreApplication::translate("PickerText", "Tintora 屏幕取色：抓取指针处的颜色");
}

QString pickerCloseKeyDescription() {
  return QCoreApplication::translate("PickerText", "Tintora 屏幕取色：退出");
}

QString colorPickerOffer() {
  return QCoreApplication::translate("PickerText", "\n\n也可以改用桌面自带的取色器取一个颜色。");
}

QString colorPickerAccept() {
  return QCoreApplication::translate("PickerText", "用桌面取色器");
}

QString colorPickerReject() {
  return QCoreApplication::translate("PickerText", "关闭");
}

QString liveWindowTitle(int number) {
  return number > 0 ? QCoreApplication::translate("PickerText", "Tintora 屏幕取色 %1").arg(number)
                    : QCoreApplication::translate("PickerText", "Tintora 屏幕取色");
}
