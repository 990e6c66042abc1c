#pragma once
// setting.ini, the file in which the main window keeps its state between runs: where it lies, its
// keys, and access to one value. A missing file, section or key reads as "无相关项". Writes are
// atomic, and tell whether they succeeded.

#include <QList>
#include <QString>
#include <utility>

inline const QString kNoSetting = QStringLiteral("无相关项");

// Section [common] and its keys: the three component texts, the invert option, always on top and
// the folder of the last picture opened. Keys match without regard to letter case.
namespace setting {
inline const QString kSection = QStringLiteral("common");
inline const QString kRed = QStringLiteral("R");
inline const QString kGreen = QStringLiteral("G");
inline const QString kBlue = QStringLiteral("B");
inline const QString kInvert = QStringLiteral("opp");
inline const QString kTop = QStringLiteral("Top");
inline const QString kPicturePath = QStringLiteral("pathing");
// The user's own copy form (a template); written only once the user has given one.
inline const QString kCopyTemplate = QStringLiteral("template");
// The screen picker's sample size (1, 3, 5 or 9); written only once the user has chosen one.
// (color/ColorSample.h's kSampleSizeKey, which this QtCore-only layer cannot include).
inline const QString kSampleSize = QStringLiteral("sample");
// "1": the screen picker takes the desktop's still even where the desktop streams the screen;
// written only once the user has chosen.
inline const QString kStillOnly = QStringLiteral("still");
}  // namespace setting

// setting.ini in the program's folder, where a portable copy keeps it: when that folder is
// writable or already holds the file. An installed program cannot write beside itself, so it
// keeps the file in the user's configuration folder instead ($XDG_CONFIG_HOME/tintora, by
// default ~/.config/tintora), which the first write creates.
QString settingsFilePath();
QString settingsFilePath(const QString& programFolder, const QString& configFolder);

// The stored value, cut to 99 bytes in the locale's character set, or "无相关项".
QString readSetting(const QString& section, const QString& key, const QString& file);

// Whether the value was written.
bool writeSetting(const QString& section, const QString& key, const QString& value,
                  const QString& file);

// Several values of one section, written in order as one replacement of the file. whyNot, when
// given, receives the reason for a failure. Whether they were written.
[[nodiscard]] bool writeSetting(const QString& section,
                                const QList<std::pair<QString, QString>>& values,
                                const QString& file, QString* whyNot = nullptr);

// Whether the value is short enough to be read back whole: values are read to 99 bytes of the
// locale's character set.
[[nodiscard]] bool fitsSetting(const QString& value);

// What the user is told when the settings could not be saved.
[[nodiscard]] QString cannotSaveSettingsMessage(const QString& file, const QString& whyNot);
