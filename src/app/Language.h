#pragma once
// The language of the program's texts. They are written in Chinese, which therefore needs no
// translation; every other language the user may ask for, and none, gets the English
// translation, which is compiled into the program. The user's languages come from the environment
// (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) as QLocale::system().uiLanguages() lists them.

#include <QStringList>
#include <QStringView>
#include <memory>

class QTranslator;

enum class TextLanguage { Chinese, English };

// languages: most wanted first, as "zh-CN", "en", "C" (QLocale::uiLanguages(), which lists
// LANGUAGE's also under the C locale). The first that is Chinese or English decides; where none
// is, C and POSIX included, the texts are English.
[[nodiscard]] TextLanguage textLanguage(const QStringList& languages);

// The same for this process's environment.
[[nodiscard]] TextLanguage systemTextLanguage();

// The translator to install for the language: none for Chinese. Needs a QCoreApplication.
[[nodiscard]] std::unique_ptr<QTranslator> installTexts(TextLanguage language);
