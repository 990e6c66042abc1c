// The rules of the source tree's layers, read from the sources themselves: includes name their
// folder from src/, only a back end's own folder and the loader see the back end, only the X11
// back end speaks xcb or Xlib, only the portal's, KWin's, the session's and the screen cast's
// speak D-Bus (with what they share in dbus/), only the screen cast's speaks PipeWire, only the
// wlroots one speaks Wayland, and the platform layer knows nothing of the program above it.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kSources = QStringLiteral(TINTORA_SOURCE_DIR "/src/");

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

}  // namespace

class TestLayers : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void quotedIncludesNameTheirFolder();
  void rules_data();
  void rules();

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
  rule("the wlroots back end only for itself and the loader",
       u"^(?!platform/wlr/|platform/Services\\.cpp$)"_s, u"^\"platform/wlr/"_s);
  rule("the X11 back end only for itself and the loader",
       u"^(?!platform/x11/|platform/Services\\.cpp$)"_s, u"^\"platform/x11/"_s);
  rule("Qt's back end only for itself and the loader",
       u"^(?!platform/qt/|platform/Services\\.cpp$)"_s, u"^\"platform/qt/"_s);
  rule("the portal's back end only for itself and the loader",
       u"^(?!platform/portal/|platform/Services\\.cpp$)"_s, u"^\"platform/portal/"_s);
  // The portal's requests and sessions, and the calls and errors of the bus, are the same for
  // every back end that speaks D-Bus; the loader sees none of them.
  rule("what the D-Bus back ends share only for them", u"^(?!platform/(dbus|portal|kwin|cast)/)"_s,
       u"^\"platform/dbus/"_s);
  rule("KWin's back end only for itself and the loader",
       u"^(?!platform/kwin/|platform/Services\\.cpp$)"_s, u"^\"platform/kwin/"_s);
  rule("the session's back end only for itself and the loader",
       u"^(?!platform/session/|platform/Services\\.cpp$)"_s, u"^\"platform/session/"_s);
  rule("the screen cast's back end only for itself and the loader",
       u"^(?!platform/cast/|platform/Services\\.cpp$)"_s, u"^\"platform/cast/"_s);
  rule("the platform knows no layer above it", u"^platform/"_s,
       u"^\"(app|color|records|picture|screen)/"_s);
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

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
