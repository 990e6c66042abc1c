#pragma once
// Access to one value of setting.ini, the file in which the main window keeps its state between
// runs: section "common" with the keys R, G, B, opp, Top and pathing. A missing file, section or
// key reads as "无相关项". Writes are atomic, and a failed one is silent.

#include <QString>

inline const QString kNoSetting = QStringLiteral("无相关项");

// The program's folder followed by "/setting.ini".
QString SettingsFilePath();

// The stored value, cut to 99 bytes in the locale's character set, or "无相关项".
QString ReadSetting(const QString& section, const QString& key, const QString& file);

// "1" when the value was written, "0" when not.
QString WriteSetting(const QString& section, const QString& key, const QString& value,
                     const QString& file);
