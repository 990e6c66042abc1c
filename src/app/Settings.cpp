#include "app/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/files/IniFile.h"
#include "platform/files/LocaleText.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kLongestValueBytes = 99;

}  // namespace

QString settingsFilePath() {
  return settingsFilePath(QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString settingsFilePath(const QString& programFolder, const QString& configFolder) {
  const QString beside = programFolder + u"/setting.ini"_s;
  if (QFileInfo::exists(beside) || QFileInfo(programFolder).isWritable()) return beside;
  return configFolder + u"/tintora/setting.ini"_s;
}

bool fitsSetting(const QString& value) {
  return toLocaleBytes(value).size() <= kLongestValueBytes;
}

QString readSetting(const QString& section, const QString& key, const QString& file) {
  return readIniValue(file, section, key, kNoSetting, kLongestValueBytes);
}

bool writeSetting(const QString& section, const QString& key, const QString& value,
                  const QString& file) {
  QDir().mkpath(QFileInfo(file).absolutePath());  // the configuration folder, on the first write
  return writeIniValue(file, section, key, value);
}

bool writeSetting(const QString& section, const QList<std::pair<QString, QString>>& values,
                  const QString& file, QString* whyNot) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  return writeIniValues(file, section, values, whyNot);
}

QString cannotSaveSettingsMessage(const QString& file, const QString& whyNot) {
  // One line, also on standard error.
  QString reason = whyNot;
  reason.replace(u'\n', u' ').replace(u'\r', u' ');
  return QCoreApplication::translate("Settings", "无法保存设置文件“%1”：%2").arg(file, reason);
}
