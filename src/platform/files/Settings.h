#pragma once
// Access to one value of setting.ini, the file in which the main window keeps its state between
// runs: section "common" with the keys R, G, B, opp, Top and pathing. A missing file, section or
// key reads as "无相关项". Writes are atomic, and a failed one is silent.

#include <QList>
#include <QString>
#include <utility>

inline const QString kNoSetting = QStringLiteral("无相关项");

// setting.ini in the program's folder, where a portable copy keeps it: when that folder is
// writable or already holds the file. An installed program cannot write beside itself, so it
// keeps the file in the user's configuration folder instead ($XDG_CONFIG_HOME/tintora, by
// default ~/.config/tintora), which the first write creates.
QString settingsFilePath();
QString settingsFilePath(const QString& programFolder, const QString& configFolder);

// The stored value, cut to 99 bytes in the locale's character set, or "无相关项".
QString readSetting(const QString& section, const QString& key, const QString& file);

// "1" when the value was written, "0" when not.
QString writeSetting(const QString& section, const QString& key, const QString& value,
                     const QString& file);

// Several values of one section, written in order as one replacement of the file.
QString writeSetting(const QString& section, const QList<std::pair<QString, QString>>& values,
                     const QString& file);
