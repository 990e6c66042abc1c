#include "app/ToolbarButtons.h"

#include <QtGlobal>

std::span<const ToolbarButton> toolbarButtons() {
  static constexpr ToolbarButton kButtons[] = {
      {0, u"ToolSave", 1, QT_TRANSLATE_NOOP("MainWindow", "保存当前的数据"), u"saveRecord"},
      {0, u"ToolCopy", 2, QT_TRANSLATE_NOOP("MainWindow", "复制颜色十六进制代码到剪贴板"),
       u"copyWebHex"},
      {0, u"ToolCls", 3, QT_TRANSLATE_NOOP("MainWindow", "清除文本框中的数据"), u"clearColor"},
      {1, u"ToolDes", 4, QT_TRANSLATE_NOOP("MainWindow", "十进制转换为十六进制"), u"enterDecimal"},
      {1, u"ToolHex", 5, QT_TRANSLATE_NOOP("MainWindow", "十六进制转换为十进制"), u"enterHex"},
      {1, u"ToolCol", 6, QT_TRANSLATE_NOOP("MainWindow", "从颜色对话框取色"), u"colorDialog"},
      {1, u"ToolPic", 7, QT_TRANSLATE_NOOP("MainWindow", "从图片中取色"), u"pickFromPicture"},
      {1, u"ToolScr", 8, QT_TRANSLATE_NOOP("MainWindow", "从屏幕取色"), u"pickFromScreen"},
      {1, u"ToolRand", 14, QT_TRANSLATE_NOOP("MainWindow", "随机产生一组RGB"), u"randomColor"},
      {2, u"ToolHelp", 9, QT_TRANSLATE_NOOP("MainWindow", "帮助文件"), u"openHelp"},
      {2, u"ToolNew", 10, QT_TRANSLATE_NOOP("MainWindow", "更新内容"), u"openUpdateNotes"},
      {2, u"ToolAbout", 11, QT_TRANSLATE_NOOP("MainWindow", "关于我们"), u"showAbout"},
      {2, u"ToolSup", 13, QT_TRANSLATE_NOOP("MainWindow", "技术支持"), u"openSupport"},
  };
  return kButtons;
}
