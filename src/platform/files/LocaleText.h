#pragma once
// The locale's character set, in one place. Text the program stores on disk (the settings file,
// record files) is in the character set of the user's locale: UTF-8 under a C or POSIX locale and
// under any UTF-8 locale, and whatever the locale names otherwise (GBK under zh_CN.GBK, say).
// Conversions never fail: what the character set cannot hold becomes '?', one per character, and
// bytes that are no valid text decode to U+FFFD, one per bad byte.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// In the codeset of the current LC_CTYPE (nl_langinfo(CODESET)).
QByteArray toLocaleBytes(QStringView text);
QString fromLocaleBytes(QByteArrayView bytes);

// In an explicit codeset, as iconv names it. An empty or null name, "ANSI_X3.4-1968" (the C
// locale) and any name iconv does not know mean UTF-8.
QByteArray toLocaleBytes(QStringView text, const char* codeset);
QString fromLocaleBytes(QByteArrayView bytes, const char* codeset);
