// The installed program: every file where a desktop looks for it, the desktop entry naming the
// installed program by its path, as KWin wants of a program that takes stills, and the desktop
// entry and metainfo accepted by the desktop's own validators.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestInstall : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void installsEveryFile_data();
  void installsEveryFile();
  void desktopEntry_data();
  void desktopEntry();
  void validators_data();
  void validators();

 private:
  QTemporaryDir m_prefix;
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
  QTest::newRow("desktop entry") << u"share/applications/tintora.desktop"_s;
  QTest::newRow("metainfo") << u"share/metainfo/io.github.tintora.Tintora.metainfo.xml"_s;
  QTest::newRow("scalable icon") << u"share/icons/hicolor/scalable/apps/tintora.svg"_s;
  for (int size : {16, 24, 32, 48, 64, 72, 128}) {
    const QString icon = u"share/icons/hicolor/%1x%1/apps/tintora.png"_s.arg(size);
    QTest::newRow(qPrintable(icon)) << icon;
  }
}

void TestInstall::installsEveryFile() {
  QFETCH(QString, file);
  const QFileInfo info(m_prefix.filePath(file));
  QVERIFY2(info.isFile() && info.size() > 0, qPrintable(file));
  if (file == u"bin/tintora"_s) QVERIFY(info.isExecutable());
}

void TestInstall::desktopEntry_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");  // the value, or one of the list's
  QTest::newRow("program by its absolute path")
      << u"Exec"_s << QStringLiteral(INSTALL_FULL_BINDIR "/tintora");
  QTest::newRow("KWin's screenshot interface allowed")
      << u"X-KDE-DBUS-Restricted-Interfaces"_s << u"org.kde.KWin.ScreenShot2"_s;
}

void TestInstall::desktopEntry() {
  QFETCH(QString, key);
  QFETCH(QString, value);
  QFile entry(m_prefix.filePath(u"share/applications/tintora.desktop"_s));
  QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
  QStringList found;
  for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
    if (!line.startsWith(key + u'=')) continue;
    QString given = line.mid(key.size() + 1);
    // A path with a space comes quoted.
    if (given.size() > 1 && given.startsWith(u'"') && given.endsWith(u'"'))
      given = given.mid(1, given.size() - 2);
    found << given.split(u';', Qt::SkipEmptyParts);
  }
  QVERIFY2(found.contains(value), qPrintable(found.join(u" | "_s)));
}

void TestInstall::validators_data() {
  QTest::addColumn<QString>("tool");
  QTest::addColumn<QStringList>("args");
  QTest::newRow("desktop entry") << u"desktop-file-validate"_s
                                 << QStringList{u"share/applications/tintora.desktop"_s};
  QTest::newRow("metainfo") << u"appstreamcli"_s
                            << QStringList{
                                   u"validate"_s, u"--no-net"_s,
                                   u"share/metainfo/io.github.tintora.Tintora.metainfo.xml"_s};
}

void TestInstall::validators() {
  QFETCH(QString, tool);
  QFETCH(QStringList, args);
  if (QStandardPaths::findExecutable(tool).isEmpty())
    QSKIP(qPrintable(tool + u" is not installed; make test installs it"_s));
  QProcess check;
  check.setWorkingDirectory(m_prefix.path());
  check.start(tool, args);
  QVERIFY(check.waitForFinished(60000));
  QVERIFY2(check.exitCode() == 0,
           (check.readAllStandardOutput() + check.readAllStandardError()).constData());
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
