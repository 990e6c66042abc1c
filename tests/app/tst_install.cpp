// The installed program: every file where a desktop or Debian looks for it, named after the
// program's own id on the desktop; the desktop entry naming the installed program by its path, as
// KWin wants of a program that takes stills, also in its actions; the changelog and the metainfo
// naming the project's version. Debian's tools check the same files in tst_package.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Services.h"

using namespace Qt::StringLiterals;

namespace {

const QString kId = QString::fromLatin1(kApplicationId);

// One group's keys of a desktop entry.
using EntryGroup = QHash<QString, QString>;

QHash<QString, EntryGroup> readEntry(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QHash<QString, EntryGroup> groups;
  QString group;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (line.startsWith(u'[') && line.endsWith(u']'))
      group = line.mid(1, line.size() - 2);
    else if (const qsizetype equals = line.indexOf(u'='); equals > 0 && !line.startsWith(u'#'))
      groups[group].insert(line.left(equals), line.mid(equals + 1));
  }
  return groups;
}

// An Exec= value as the program's arguments: the string's escapes undone first, then the quoting's,
// then the field codes' doubled percent sign.
QStringList execArguments(const QString& value) {
  const QString text = QString(value).replace(u"\\\\"_s, u"\\"_s);
  QStringList arguments;
  QString argument;
  bool quoted = false;
  bool any = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted && c == u'\\' && i + 1 < text.size()) {
      argument += text[++i];
    } else if (c == u'"') {
      quoted = !quoted;
      any = true;
    } else if (c == u' ' && !quoted) {
      if (any || !argument.isEmpty()) arguments << argument.replace(u"%%"_s, u"%"_s);
      argument.clear();
      any = false;
    } else {
      argument += c;
    }
  }
  if (any || !argument.isEmpty()) arguments << argument.replace(u"%%"_s, u"%"_s);
  return arguments;
}

}  // namespace

class TestInstall : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void installsEveryFile_data();
  void installsEveryFile();
  void desktopEntry_data();
  void desktopEntry();
  void namesTheVersion_data();
  void namesTheVersion();

 private:
  // A prefix chosen only at install time, as `cmake --install build --prefix ~/.local` chooses
  // it, with characters that Exec= must quote and escape.
  QTemporaryDir m_prefix{QDir::tempPath() + u"/tintora prefix $HOME-XXXXXX"_s};
};

void TestInstall::initTestCase() {
  QProcess install;
  install.start(QStringLiteral(CMAKE_COMMAND),
                {u"--install"_s, QStringLiteral(BUILD_DIR), u"--prefix"_s, m_prefix.path()});
  QVERIFY(install.waitForFinished(120000));
  QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

void TestInstall::installsEveryFile_data() {
  QTest::addColumn<QString>("file");
  QTest::newRow("program") << u"bin/tintora"_s;
  QTest::newRow("help file") << u"share/tintora/Readme.txt"_s;
  QTest::newRow("update notes") << u"share/tintora/new.txt"_s;
  QTest::newRow("English help file") << u"share/tintora/Readme.en.txt"_s;
  QTest::newRow("English update notes") << u"share/tintora/new.en.txt"_s;
  QTest::newRow("desktop entry") << u"share/applications/%1.desktop"_s.arg(kId);
  QTest::newRow("metainfo") << u"share/metainfo/%1.metainfo.xml"_s.arg(kId);
  QTest::newRow("scalable icon") << u"share/icons/hicolor/scalable/apps/%1.svg"_s.arg(kId);
  for (int size : {16, 24, 32, 48, 64, 72, 128}) {
    const QString icon = u"share/icons/hicolor/%1x%1/apps/%2.png"_s.arg(size).arg(kId);
    QTest::newRow(qPrintable(icon)) << icon;
  }
  QTest::newRow("copyright") << u"share/doc/tintora/copyright"_s;
  QTest::newRow("changelog") << u"share/doc/tintora/changelog.gz"_s;
  QTest::newRow("manual page") << u"share/man/man1/tintora.1.gz"_s;
}

void TestInstall::installsEveryFile() {
  QFETCH(QString, file);
  const QFileInfo info(m_prefix.filePath(file));
  QVERIFY2(info.isFile() && info.size() > 0, qPrintable(file));
  if (file == u"bin/tintora"_s) QVERIFY(info.isExecutable());
}

void TestInstall::desktopEntry_data() {
  QTest::addColumn<QString>("group");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QStringList>("values");  // Exec=: the arguments; else some of the list's
  const QString program = m_prefix.filePath(u"bin/tintora"_s);
  const QString main = u"Desktop Entry"_s;
  QTest::newRow("program by its absolute path") << main << u"Exec"_s << QStringList{program};
  QTest::newRow("KWin's screenshot interface allowed")
      << main << u"X-KDE-DBUS-Restricted-Interfaces"_s
      << QStringList{u"org.kde.KWin.ScreenShot2"_s};
  QTest::newRow("icon named after the id") << main << u"Icon"_s << QStringList{kId};
  QTest::newRow("actions") << main << u"Actions"_s
                           << QStringList{u"pick-screen"_s, u"pick-picture"_s};
  QTest::newRow("pick from the screen")
      << u"Desktop Action pick-screen"_s << u"Exec"_s << QStringList{program, u"--from-screen"_s};
  QTest::newRow("pick from a picture")
      << u"Desktop Action pick-picture"_s << u"Exec"_s << QStringList{program, u"--from-picture"_s};
}

void TestInstall::desktopEntry() {
  QFETCH(QString, group);
  QFETCH(QString, key);
  QFETCH(QStringList, values);
  const auto entry = readEntry(m_prefix.filePath(u"share/applications/%1.desktop"_s.arg(kId)));
  QVERIFY2(entry.value(group).contains(key), qPrintable(group + u" has no "_s + key));
  const QString given = entry.value(group).value(key);
  if (key == u"Exec"_s) {
    QCOMPARE(execArguments(given), values);
    return;
  }
  const QStringList found = given.split(u';', Qt::SkipEmptyParts);
  for (const QString& value : values) QVERIFY2(found.contains(value), qPrintable(given));
}

void TestInstall::namesTheVersion_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("version");  // a pattern of the newest entry, %1 the version
  QTest::newRow("changelog") << u"share/doc/tintora/changelog.gz"_s << u"^tintora \\(%1\\) "_s;
  QTest::newRow("metainfo") << u"share/metainfo/%1.metainfo.xml"_s.arg(kId)
                            << u"<release version=\"%1\" date=\"\\d{4}-\\d\\d-\\d\\d\""_s;
}

// The newest entry of each history is the version that the program reports.
void TestInstall::namesTheVersion() {
  QFETCH(QString, file);
  QFETCH(QString, version);
  QByteArray text;
  if (file.endsWith(u".gz"_s)) {
    QProcess gunzip;
    gunzip.start(u"gzip"_s, {u"-dc"_s, m_prefix.filePath(file)});
    QVERIFY(gunzip.waitForFinished(60000));
    QCOMPARE(gunzip.exitCode(), 0);
    text = gunzip.readAllStandardOutput();
  } else {
    QFile plain(m_prefix.filePath(file));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    text = plain.readAll();
  }
  const QString pattern = version.arg(QRegularExpression::escape(QStringLiteral(TINTORA_VERSION)));
  static const QRegularExpression anyRelease(u"^tintora \\(|<release "_s,
                                             QRegularExpression::MultilineOption);
  const QString all = QString::fromUtf8(text);
  const qsizetype newest = all.indexOf(anyRelease);
  QVERIFY2(newest >= 0, qPrintable(file));
  const QRegularExpression expected(pattern, QRegularExpression::MultilineOption);
  QVERIFY2(all.indexOf(expected) == newest, qPrintable(all.mid(newest, 80)));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
