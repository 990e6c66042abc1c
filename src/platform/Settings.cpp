#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "IniFile.h"

using namespace Qt::StringLiterals;

QString SettingsFilePath() {
  return SettingsFilePath(QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString SettingsFilePath(const QString& programFolder, const QString& configFolder) {
  const QString beside = programFolder + u"/setting.ini"_s;
  if (QFileInfo::exists(beside) || QFileInfo(programFolder).isWritable()) return beside;
  return configFolder + u"/tintora/setting.ini"_s;
}

QString ReadSetting(const QString& section, const QString& key, const QString& file) {
  return ReadIniValue(file, section, key, kNoSetting, 99);
}

QString WriteSetting(const QString& section, const QString& key, const QString& value,
                     const QString& file) {
  QDir().mkpath(QFileInfo(file).absolutePath());  // the configuration folder, on the first write
  return WriteIniValue(file, section, key, value) ? u"1"_s : u"0"_s;
}

QString WriteSetting(const QString& section, const QList<std::pair<QString, QString>>& values,
                     const QString& file) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  return WriteIniValues(file, section, values) ? u"1"_s : u"0"_s;
}
