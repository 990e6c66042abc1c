// The rules of the source tree's layers, read from the sources themselves: includes name their
// folder from src/, only a back end's own folder and the loader see the back end, only the X11
// back end speaks xcb or Xlib, only the portal's, KWin's, the session's and the screen cast's
// speak D-Bus (with what they share in dbus/), only the screen cast's speaks PipeWire, only the
// wlroots one speaks Wayland, and the platform layer knows nothing of the program above it. And the
// map of these layers, wherever it is written down: every folder of src/ and of src/platform/ and
// every platform library has its place in the README's source layout, in the configuration's link
// guard and in these rules, so that a new one cannot be left out of any of them.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kSourceDir = QStringLiteral(TINTORA_SOURCE_DIR);
const QString kSources = kSourceDir + u"/src/"_s;

// The layers, each a folder of src/ and a library of that name, dependencies pointing down.
const QStringList kLayers = {u"app"_s,     u"screen"_s, u"picture"_s,
                             u"records"_s, u"color"_s,  u"platform"_s};
// The folders of src/platform/ that the windows use themselves (platform_<folder>).
const QStringList kPlatformKinds = {u"controls"_s, u"files"_s};
// The back ends: every other folder of src/platform/, each a library platform_<folder> that only
// the loader (platform_loader, src/platform/Services.cpp) links and includes; dbus/, what the back
// ends that speak D-Bus share, only they.
const QStringList kBackEnds = {u"qt"_s,      u"x11"_s,  u"dbus"_s, u"portal"_s, u"kwin"_s,
                               u"session"_s, u"cast"_s, u"wlr"_s,  u"sway"_s};
// The platform's libraries that are neither a kind nor a back end.
const QStringList kPlatformLibraries = {u"platform"_s, u"platform_loader"_s};

struct Include {
  QString file;  // relative to src/
  int line;
  QString name;  // as written, with its <> or ""
};

QList<Include> allIncludes() {
  static const QRegularExpression include(u"^\\s*#\\s*include\\s*([<\"][^>\"]+[>\"])"_s);
  QList<Include> found;
  QDirIterator files(kSources, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString relative = file.fileName().mid(kSources.size());
    int number = 0;
    while (!file.atEnd()) {
      ++number;
      const QRegularExpressionMatch m = include.match(QString::fromUtf8(file.readLine()));
      if (m.hasMatch()) found << Include{relative, number, m.captured(1)};
    }
  }
  return found;
}

QString where(const Include& i) {
  return i.file + u':' + QString::number(i.line) + u' ' + i.name;
}

QString readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList foldersOf(const QString& path) {
  return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

// The part of a Markdown text from its heading to the next heading of the same level.
QString section(const QString& text, const QString& heading) {
  const qsizetype start = text.indexOf(u"\n"_s + heading + u'\n');
  if (start < 0) return {};
  const qsizetype end = text.indexOf(u"\n## "_s, start + 1);
  return text.mid(start, end < 0 ? -1 : end - start);
}

// The names a CMake command lists after its first word, "set(NAME a b c)" giving a, b and c.
QStringList cmakeList(const QString& text, const QString& command) {
  const QRegularExpression list(QRegularExpression::escape(command) + u"\\s+([^)]*)\\)"_s);
  const QRegularExpressionMatch m = list.match(text);
  return m.hasMatch() ? m.captured(1).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)
                      : QStringList();
}

}  // namespace

class TestLayers : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void quotedIncludesNameTheirFolder();
  void rules_data();
  void rules();
  void everyFolderHasItsPlace();
  void everyBackEndIsGuarded();
  void theReadmeMapsEveryFolder();
  void theReadmeNamesEverySettingsKey();

 private:
  QList<Include> m_includes;
};

void TestLayers::initTestCase() {
  m_includes = allIncludes();
  QVERIFY2(m_includes.size() > 100, qPrintable(u"no sources read in "_s + kSources));
}

void TestLayers::quotedIncludesNameTheirFolder() {
  for (const Include& i : m_includes) {
    if (!i.name.startsWith(u'"') || i.name.endsWith(u".moc\""_s)) continue;
    const QString name = i.name.mid(1, i.name.size() - 2);
    QVERIFY2(name.contains(u'/') && QFile::exists(kSources + name), qPrintable(where(i)));
  }
}

void TestLayers::rules_data() {
  QTest::addColumn<QString>("includers");  // the files the rule binds, relative to src/
  QTest::addColumn<QString>("forbidden");  // what they may not include
  const auto rule = [](const char* name, const QString& includers, const QString& forbidden) {
    QTest::newRow(name) << includers << forbidden;
  };
  rule("xcb and Xlib only in the X11 back end", u"^(?!platform/x11/)"_s, u"^<(xcb|X11)/"_s);
  rule(
      "D-Bus only in the portal's, KWin's, the session's and the screen cast's back ends, and "
      "what they share",
      u"^(?!platform/(dbus|portal|kwin|session|cast)/)"_s, u"^<QDBus|^<QtDBus"_s);
  rule("PipeWire only in the screen cast's back end", u"^(?!platform/cast/)"_s,
       u"^<(pipewire|spa)/"_s);
  rule("Wayland's client library only in the wlroots back end", u"^(?!platform/wlr/)"_s,
       u"^<wayland-"_s);
  for (const QString& backEnd : kBackEnds) {
    if (backEnd == u"dbus"_s) continue;  // shared by the back ends that speak D-Bus (below)
    const QString own = u"platform/"_s + backEnd + u'/';
    const QString name = u"the back end "_s + own + u" only for itself and the loader"_s;
    QTest::newRow(qPrintable(name))
        << u"^(?!"_s + own + u"|platform/Services\\.cpp$)"_s << u"^\""_s + own;
  }
  // The portal's requests and sessions, and the calls and errors of the bus, are the same for
  // every back end that speaks D-Bus; the loader sees none of them.
  rule("what the D-Bus back ends share only for them", u"^(?!platform/(dbus|portal|kwin|cast)/)"_s,
       u"^\"platform/dbus/"_s);
  QStringList above = kLayers;
  above.removeAll(u"platform"_s);
  rule("the platform knows no layer above it", u"^platform/"_s,
       u"^\"("_s + above.join(u'|') + u")/"_s);
  rule("files are QtCore alone", u"^platform/files/"_s,
       u"^<Q(Widget|Gui|Image|Color|Application)"_s);
  rule("the colour's code knows no window",
       u"^color/(ColorCode|CurrentColor|FieldNumber|ColorText|ColorToolMath|ColorSpaces|ColorForms|"
       u"CssColorReader|NamedColors|Contrast|ColorSample|PaletteFiles)"_s,
       u"^\"(app|records|picture|screen)/|^<QWidget|^<QLineEdit"_s);
  rule("no layer below sees the application", u"^(?!app/)"_s, u"^\"app/"_s);
}

void TestLayers::rules() {
  QFETCH(QString, includers);
  QFETCH(QString, forbidden);
  const QRegularExpression binds(includers);
  const QRegularExpression bad(forbidden);
  QStringList broken;
  for (const Include& i : m_includes)
    if (binds.match(i.file).hasMatch() && bad.match(i.name).hasMatch()) broken << where(i);
  QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u"; "_s)));
}

// Each folder is a layer, a kind of the platform or a back end of these rules; each library of the
// platform is one of those folders' or the platform's own.
void TestLayers::everyFolderHasItsPlace() {
  QCOMPARE(sorted(foldersOf(kSources)), sorted(kLayers));
  QCOMPARE(sorted(foldersOf(kSources + u"platform"_s)), sorted(kPlatformKinds + kBackEnds));
  static const QRegularExpression library(u"add_library\\((platform\\w*)"_s);
  QStringList libraries;
  for (const QRegularExpressionMatch& m :
       library.globalMatch(readText(kSources + u"platform/CMakeLists.txt"_s)))
    libraries << m.captured(1);
  QStringList expected = kPlatformLibraries;
  for (const QString& folder : kPlatformKinds + kBackEnds) expected << u"platform_"_s + folder;
  QCOMPARE(sorted(libraries), sorted(expected));
}

// The configuration fails where a layer links a back end: it must know every back end.
void TestLayers::everyBackEndIsGuarded() {
  const QString cmake = readText(kSourceDir + u"/CMakeLists.txt"_s);
  const QStringList guarded = cmakeList(cmake, u"set(TINTORA_BACK_ENDS"_s);
  QVERIFY2(!guarded.isEmpty(), "no set(TINTORA_BACK_ENDS ...) in CMakeLists.txt");
  QStringList expected;
  for (const QString& backEnd : kBackEnds) expected << u"platform_"_s + backEnd;
  QCOMPARE(sorted(guarded), sorted(expected));
}

// The source layout lists every folder of src/ ("src/app") and of src/platform/ ("qt/"), and
// names every library of the platform.
void TestLayers::theReadmeMapsEveryFolder() {
  const QString map = section(readText(kSourceDir + u"/README.md"_s), u"## Source layout"_s);
  QVERIFY2(!map.isEmpty(), "no section \"## Source layout\" in README.md");
  QStringList missing;
  for (const QString& layer : kLayers)
    if (!map.contains(QRegularExpression(u"\\n    src/"_s + layer + u"\\s"_s)))
      missing << u"src/"_s + layer;
  for (const QString& folder : kPlatformKinds + kBackEnds) {
    if (!map.contains(QRegularExpression(u"\\n      "_s + folder + u"/\\s"_s)))
      missing << u"src/platform/"_s + folder + u'/';
    if (!map.contains(u'`' + u"platform_"_s + folder + u'`')) missing << u"platform_"_s + folder;
  }
  for (const QString& library : kPlatformLibraries)
    if (!map.contains(u'`' + library + u'`')) missing << library;
  QVERIFY2(missing.isEmpty(), qPrintable(u"missing from README.md: "_s + missing.join(u", "_s)));
}

// Every key of setting.ini that the program reads is described where the README tells the file.
void TestLayers::theReadmeNamesEverySettingsKey() {
  const QString settings = section(readText(kSourceDir + u"/README.md"_s), u"## Settings"_s);
  QVERIFY2(!settings.isEmpty(), "no section \"## Settings\" in README.md");
  static const QRegularExpression key(
      u"inline const QString (k\\w+) = QStringLiteral\\(\"([^\"]*)\"\\)"_s);
  QStringList keys;
  QStringList missing;
  for (const QRegularExpressionMatch& m :
       key.globalMatch(readText(kSources + u"app/Settings.h"_s))) {
    // A value and the section, not keys.
    if (m.captured(1) == u"kNoSetting"_s || m.captured(1) == u"kSection"_s) continue;
    const QString quoted = u'`' + m.captured(2) + u'`';
    keys << quoted;
    if (!settings.contains(quoted)) missing << quoted;
  }
  QVERIFY2(keys.size() > 5, "no keys read from src/app/Settings.h");
  QVERIFY2(missing.isEmpty(), qPrintable(u"missing from README.md: "_s + missing.join(u", "_s)));
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
