#include "ToolbarDispatch.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

QString MenuItemForToolKey(const QString& key) {
  static const std::array<std::pair<QString, QString>, 13> kButtons = {{
      {u"ToolSave"_s, u"saveinfo"_s},
      {u"ToolCopy"_s, u"WebData"_s},
      {u"ToolCls"_s, u"Cleaning"_s},
      {u"ToolDes"_s, u"Other"_s},
      {u"ToolHex"_s, u"HexNum"_s},
      {u"ToolCol"_s, u"Color"_s},
      {u"ToolPic"_s, u"OpenPicture"_s},
      {u"ToolScr"_s, u"DeskColor"_s},
      {u"ToolHelp"_s, u"About"_s},
      {u"ToolNew"_s, u"News"_s},
      {u"ToolSup"_s, u"Supportting"_s},
      {u"ToolAbout"_s, u"Guanyu"_s},
      {u"ToolRand"_s, u"Rand"_s},
  }};
  for (const auto& [button, menuItem] : kButtons)
    if (button == key) return menuItem;
  return {};
}
