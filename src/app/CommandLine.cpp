#include "app/CommandLine.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <utility>

#include "color/ColorForms.h"

using namespace Qt::StringLiterals;

namespace {

struct RequestOption {
  const char16_t* option;
  const char16_t* word;
  CommandLine::Request request;
};

constexpr std::array kRequests{
    RequestOption{u"--from-screen", u"screen", CommandLine::Request::PickFromScreen},
    RequestOption{u"--from-picture", u"picture", CommandLine::Request::PickFromPicture},
    RequestOption{nullptr, u"show", CommandLine::Request::Show},
};

// Qt's own options, which QApplication takes off the command line itself; one dash or two.
constexpr std::array<const char16_t*, 15> kQtOptionsWithValue{
    u"platform",      u"platformpluginpath",
    u"platformtheme", u"plugin",
    u"display",       u"session",
    u"style",         u"stylesheet",
    u"name",          u"title",
    u"geometry",      u"qwindowgeometry",
    u"qwindowicon",   u"qwindowtitle",
    u"visual"};
constexpr std::array<const char16_t*, 5> kQtFlags{u"reverse", u"sync", u"nograb", u"dograb",
                                                  u"widgetcount"};

bool isOneOf(QStringView name, const auto& names) {
  return std::any_of(names.begin(), names.end(),
                     [name](const char16_t* known) { return name == QStringView(known); });
}

// The columns a text takes on a terminal: two for each wide (East Asian) character.
int columnsOf(QStringView text) {
  int columns = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                      (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                      (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                      (u >= 0xFFE0 && u <= 0xFFE6);
    columns += wide ? 2 : 1;
  }
  return columns;
}

// The --pick formats as the help lists them, from the given column on: each name on the line
// while it ends within the help's 80 columns, its separator hanging past them if need be; the
// next lines start under the options' descriptions.
QString helpFormatList(int column) {
  constexpr int kWidth = 80;
  constexpr int kDescriptionColumn = 19;
  // A mark, and in some languages a blank after it (", ").
  const QString separator = QCoreApplication::translate("CommandLine", "、");
  const QString mark = separator.trimmed();
  const QString gap = separator.mid(mark.size());
  const QStringList names = pickFormats();
  QString list;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString name =
        i == 0 ? QCoreApplication::translate("CommandLine", "%1（默认）").arg(names[i]) : names[i];
    if (i > 0) {
      list += mark;
      column += columnsOf(mark);
      if (column + columnsOf(gap) + columnsOf(name) > kWidth) {
        list += u'\n' + QString(kDescriptionColumn, u' ');
        column = kDescriptionColumn;
      } else {
        list += gap;
        column += columnsOf(gap);
      }
    }
    list += name;
    column += columnsOf(name);
  }
  return list;
}

CommandLine usage(const QString& error) {
  CommandLine line;
  line.action = CommandLine::Action::Usage;
  line.error =
      QCoreApplication::translate("CommandLine", "tintora：%1\n请用 tintora --help 查看用法。\n")
          .arg(error);
  return line;
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments) {
  CommandLine line;
  bool requested = false;
  bool pick = false;
  QString format;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == u"-h"_s || argument == u"--help"_s) {
      line.action = CommandLine::Action::Help;
      return line;
    }
    if (argument == u"-v"_s || argument == u"--version"_s) {
      line.action = CommandLine::Action::Version;
      return line;
    }
    if (argument == u"--pick"_s) {
      pick = true;
      continue;
    }
    if (argument == u"--format"_s || argument.startsWith(u"--format="_s)) {
      if (argument == u"--format"_s && ++i == arguments.size())
        return usage(QCoreApplication::translate("CommandLine", "选项“--format”缺少参数。"));
      format = argument == u"--format"_s ? arguments[i] : argument.mid(9);
      if (!pickFormats().contains(format))
        return usage(QCoreApplication::translate("CommandLine", "未知的格式“%1”：可用 %2。")
                         .arg(format, pickFormats().join(u", "_s)));
      continue;
    }
    const auto request = std::find_if(kRequests.begin(), kRequests.end(), [&](const auto& r) {
      return r.option && argument == QStringView(r.option);
    });
    if (request != kRequests.end()) {
      if (std::exchange(requested, true) && line.request != request->request)
        return usage(QCoreApplication::translate("CommandLine", "只能选择一种取色方式。"));
      line.request = request->request;
      continue;
    }
    QStringView name(argument);
    if (name.startsWith(u"--"))
      name = name.mid(2);
    else if (name.startsWith(u'-'))
      name = name.mid(1);
    if (name.size() < argument.size() && isOneOf(name, kQtFlags)) continue;
    if (name.size() < argument.size() && isOneOf(name, kQtOptionsWithValue)) {
      if (++i == arguments.size())
        return usage(
            QCoreApplication::translate("CommandLine", "选项“%1”缺少参数。").arg(argument));
      continue;
    }
    return usage(
        argument.startsWith(u'-')
            ? QCoreApplication::translate("CommandLine", "未知的选项“%1”。").arg(argument)
            : QCoreApplication::translate("CommandLine", "多余的参数“%1”。").arg(argument));
  }
  if (!format.isEmpty() && !pick)
    return usage(QCoreApplication::translate("CommandLine", "“--format”只能与“--pick”一起使用。"));
  if (pick && requested)
    return usage(
        QCoreApplication::translate("CommandLine", "“--pick”不能与其他取色方式一起使用。"));
  if (pick) {
    line.action = CommandLine::Action::Pick;
    line.format = format.isEmpty() ? u"hex"_s : format;
  }
  return line;
}

QString helpText() {
  // %1 stands at the end of its line: the list of formats fills it and the lines below.
  QString text = QCoreApplication::translate(
      "CommandLine",
      "用法：tintora [选项]\n"
      "精确、快速的桌面取色工具。Tintora 已在运行时，再次启动会显示它的主窗口。\n"
      "\n"
      "  --from-screen    从屏幕取色\n"
      "  --from-picture   从图片取色\n"
      "  --pick           只打开屏幕取色器：F2 或回车取色，把颜色打印到标准输出后退出；\n"
      "                   Esc 退出（退出码 1）。不显示主窗口，不改动 setting.ini\n"
      "  --format 格式     --pick 打印的格式：%1\n"
      "  -h, --help       显示本帮助并退出\n"
      "  -v, --version    显示版本并退出\n");
  const qsizetype at = text.indexOf(u"%1"_s);
  if (at < 0) return text;
  const qsizetype lineStart = text.lastIndexOf(u'\n', at) + 1;
  return text.replace(at, 2,
                      helpFormatList(columnsOf(QStringView(text).mid(lineStart, at - lineStart))));
}

QStringList pickFormats() {
  QStringList names;
  for (const ColorForm& form : colorForms())
    if (form.formatName) names << QString::fromUtf16(form.formatName);
  return names;
}

QString versionText(const QString& version) {
  return u"tintora "_s + version + u'\n';
}

QString requestWord(CommandLine::Request request) {
  const auto found = std::find_if(kRequests.begin(), kRequests.end(),
                                  [request](const auto& r) { return r.request == request; });
  return QString::fromUtf16(found->word);
}

std::optional<CommandLine::Request> requestOfWord(const QString& word) {
  const auto found = std::find_if(kRequests.begin(), kRequests.end(),
                                  [&word](const auto& r) { return word == QStringView(r.word); });
  if (found == kRequests.end()) return std::nullopt;
  return found->request;
}
