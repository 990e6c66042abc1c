// Where setting.ini lives: beside the program when it can be, else in the user's configuration
// folder, which the first write creates.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Settings.h"

using namespace Qt::StringLiterals;

class TestSettings : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void location();
  void firstWriteCreatesTheConfigurationFolder();
};

void TestSettings::location() {
  QTemporaryDir program, config;
  // A writable program folder: a portable copy keeps its file beside itself.
  QCOMPARE(SettingsFilePath(program.path(), config.path()), program.filePath(u"setting.ini"_s));

  // A folder the program cannot write to and that holds no file: the configuration folder.
  const QString missing = program.filePath(u"not/there"_s);
  QCOMPARE(SettingsFilePath(missing, config.path()), config.path() + u"/tintora/setting.ini"_s);

  // A file already beside the program is used, as it always was.
  QDir(program.path()).mkpath(u"bin"_s);
  const QString bin = program.filePath(u"bin"_s);
  QFile existing(bin + u"/setting.ini"_s);
  QVERIFY(existing.open(QIODevice::WriteOnly));
  QCOMPARE(SettingsFilePath(bin, config.path()), bin + u"/setting.ini"_s);
}

void TestSettings::firstWriteCreatesTheConfigurationFolder() {
  QTemporaryDir config;
  const QString file = SettingsFilePath(config.filePath(u"nowhere"_s), config.path());
  QCOMPARE(ReadSetting(u"common"_s, u"R"_s, file), u"无相关项"_s);
  QCOMPARE(WriteSetting(u"common"_s, u"R"_s, u"12"_s, file), u"1"_s);
  QCOMPARE(ReadSetting(u"common"_s, u"R"_s, file), u"12"_s);
  QVERIFY(QFileInfo(config.path() + u"/tintora"_s).isDir());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
