// The Debian package as make package makes it, from a build of its own for /usr, checked by
// Debian's own tools: lintian on the package, the desktop's validators on the desktop entry and
// the metainfo that it installs. Each must find nothing at all to say.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
  int exitCode = -1;
  QString output;  // standard output
  QString errors;  // standard error
};

// Long enough for the first build of the program; a step that hangs still ends the test.
constexpr int kStepMs = 15 * 60 * 1000;

Run run(const QString& program, const QStringList& arguments, const QString& folder = {}) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  Run result;
  if (!process.waitForFinished(kStepMs)) {
    process.kill();
    process.waitForFinished();
    result.errors = program + u" did not finish"_s;
    return result;
  }
  result.output = QString::fromUtf8(process.readAllStandardOutput());
  result.errors = QString::fromUtf8(process.readAllStandardError());
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return result;
}

QByteArray told(const Run& result) {
  return (result.output + result.errors).toLocal8Bit();
}

}  // namespace

class TestPackage : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void checks_data();
  void checks();

 private:
  QString m_package;
  QTemporaryDir m_root;  // the package's files, unpacked
};

void TestPackage::initTestCase() {
  const QString build = QStringLiteral(PACKAGE_BUILD_DIR);
  const QString out = build + u"/out"_s;
  const QList<QStringList> steps{
      {u"-S"_s, QStringLiteral(SOURCE_DIR), u"-B"_s, build,
       u"-DCMAKE_BUILD_TYPE=" PACKAGE_BUILD_TYPE ""_s, u"-DCMAKE_INSTALL_PREFIX=/usr"_s},
      {u"--build"_s, build, u"-j"_s, QString::number(PACKAGE_BUILD_JOBS), u"--target"_s,
       u"tintora"_s}};
  for (const QStringList& step : steps) {
    const Run cmake = run(QStringLiteral(CMAKE_COMMAND), step);
    QVERIFY2(cmake.exitCode == 0, told(cmake));
  }
  // A package left from an earlier run must not stand in for this one.
  QVERIFY(QDir(out).removeRecursively());
  const Run cpack = run(QStringLiteral(CPACK_COMMAND), {u"-B"_s, out}, build);
  QVERIFY2(cpack.exitCode == 0, told(cpack));
  const QStringList packages = QDir(out).entryList({u"*.deb"_s}, QDir::Files);
  QCOMPARE(packages.size(), 1);
  m_package = out + u'/' + packages.first();

  QVERIFY(m_root.isValid());
  const Run unpack = run(u"dpkg-deb"_s, {u"-x"_s, m_package, m_root.path()});
  QVERIFY2(unpack.exitCode == 0, told(unpack));
}

void TestPackage::checks_data() {
  QTest::addColumn<QString>("tool");
  QTest::addColumn<QStringList>("args");  // {package} and {root} stand for the package's
  QTest::addColumn<QString>("clean");     // all that the tool prints of a clean one
  QTest::newRow("package") << u"lintian"_s
                           << QStringList{u"--fail-on"_s, u"error,warning"_s, u"{package}"_s}
                           << QString();
  QTest::newRow("desktop entry") << u"desktop-file-validate"_s
                                 << QStringList{u"{root}/usr/share/applications/" TINTORA_APP_ID
                                                ".desktop"_s}
                                 << QString();
  // The metainfo, and its launchable against the desktop entry beside it.
  QTest::newRow("metainfo") << u"appstreamcli"_s
                            << QStringList{u"validate-tree"_s, u"--no-net"_s, u"--pedantic"_s,
                                           u"{root}"_s}
                            << u"✔ Validation was successful.\n"_s;
}

void TestPackage::checks() {
  QFETCH(QString, tool);
  QFETCH(QStringList, args);
  QFETCH(QString, clean);
  // CI installs every tool; a check that cannot run is a failure, not a pass.
  if (QStandardPaths::findExecutable(tool).isEmpty())
    QFAIL(qPrintable(tool + u" is not installed: scripts/install-deps test installs it"_s));
  for (QString& arg : args)
    arg.replace(u"{package}"_s, m_package).replace(u"{root}"_s, m_root.path());
  const Run check = run(tool, args);
  QVERIFY2(check.exitCode == 0, told(check));
  QVERIFY2(check.output == clean, told(check));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
