#include "app/ToolbarDispatch.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

QString menuItemForToolKey(const QString& key) {
  static const std::array<std::pair<QString, QString>, 13> kButtons = {{
      {u"ToolSave"_s, u"saveRecord"_s},
      {u"ToolCopy"_s, u"copyWebHex"_s},
      {u"ToolCls"_s, u"clearColor"_s},
      {u"ToolDes"_s, u"enterDecimal"_s},
      {u"ToolHex"_s, u"enterHex"_s},
      {u"ToolCol"_s, u"colorDialog"_s},
      {u"ToolPic"_s, u"pickFromPicture"_s},
      {u"ToolScr"_s, u"pickFromScreen"_s},
      {u"ToolHelp"_s, u"openHelp"_s},
      {u"ToolNew"_s, u"openUpdateNotes"_s},
      {u"ToolSup"_s, u"openSupport"_s},
      {u"ToolAbout"_s, u"showAbout"_s},
      {u"ToolRand"_s, u"randomColor"_s},
  }};
  for (const auto& [button, menuItem] : kButtons)
    if (button == key) return menuItem;
  return {};
}
