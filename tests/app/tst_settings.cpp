// Where setting.ini lives: beside the program when it can be, else in the user's configuration
// folder, which the first write creates.

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "app/Settings.h"

using namespace Qt::StringLiterals;

class TestSettings : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void location();
  void firstWriteCreatesTheConfigurationFolder();
  void fullDiskKeepsTheOldFile();
};

void TestSettings::location() {
  QTemporaryDir program, config;
  // A writable program folder: a portable copy keeps its file beside itself.
  QCOMPARE(settingsFilePath(program.path(), config.path()), program.filePath(u"setting.ini"_s));

  // A folder the program cannot write to and that holds no file: the configuration folder.
  const QString missing = program.filePath(u"not/there"_s);
  QCOMPARE(settingsFilePath(missing, config.path()), config.path() + u"/tintora/setting.ini"_s);

  // A file already beside the program is used, as it always was.
  QDir(program.path()).mkpath(u"bin"_s);
  const QString bin = program.filePath(u"bin"_s);
  QFile existing(bin + u"/setting.ini"_s);
  QVERIFY(existing.open(QIODevice::WriteOnly));
  QCOMPARE(settingsFilePath(bin, config.path()), bin + u"/setting.ini"_s);
}

void TestSettings::firstWriteCreatesTheConfigurationFolder() {
  QTemporaryDir config;
  const QString file = settingsFilePath(config.filePath(u"nowhere"_s), config.path());
  QCOMPARE(readSetting(u"common"_s, u"R"_s, file), u"无相关项"_s);
  QVERIFY(writeSetting(u"common"_s, u"R"_s, u"12"_s, file));
  QCOMPARE(readSetting(u"common"_s, u"R"_s, file), u"12"_s);
  QVERIFY(QFileInfo(config.path() + u"/tintora"_s).isDir());
}

void TestSettings::fullDiskKeepsTheOldFile() {
  QTemporaryDir dir;
  const QString file = dir.filePath(u"setting.ini"_s);
  QVERIFY(writeSetting(u"common"_s, u"R"_s, u"1"_s, file));
  QFile before(file);
  QVERIFY(before.open(QIODevice::ReadOnly));
  const QByteArray old = before.readAll();
  before.close();

  // A file size limit stands in for a full disk: the new file cannot be written whole.
  struct rlimit limit;
  QVERIFY(getrlimit(RLIMIT_FSIZE, &limit) == 0);
  const struct rlimit unlimited = limit;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = static_cast<rlim_t>(old.size() + 4);
  QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
  const bool written = writeSetting(u"common"_s, {{u"G"_s, u"200"_s}, {u"B"_s, u"100"_s}}, file);
  setrlimit(RLIMIT_FSIZE, &unlimited);
  std::signal(SIGXFSZ, previousHandler);

  QVERIFY(!written);
  QFile after(file);
  QVERIFY(after.open(QIODevice::ReadOnly));
  QCOMPARE(after.readAll(), old);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
