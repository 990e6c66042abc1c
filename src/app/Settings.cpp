#include "Settings.h"

#include <QCoreApplication>

#include "IniFile.h"

using namespace Qt::StringLiterals;

QString SettingsFilePath() {
  return QCoreApplication::applicationDirPath() + u"/setting.ini"_s;
}

QString ReadSetting(const QString& section, const QString& key, const QString& file) {
  return ReadIniValue(file, section, key, kNoSetting, 99);
}

QString WriteSetting(const QString& section, const QString& key, const QString& value,
                     const QString& file) {
  return WriteIniValue(file, section, key, value) ? u"1"_s : u"0"_s;
}
