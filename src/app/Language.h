#pragma once
// The language of the program's texts. They are written in Chinese, which therefore needs no
// translation; every other language the user may ask for gets the English translation, which is
// compiled into the program. The user's languages come from the environment (LANGUAGE, then
// LC_ALL, LC_MESSAGES, LANG) as QLocale::system().uiLanguages() lists them.

#include <QStringList>
#include <QStringView>
#include <memory>

class QTranslator;

enum class TextLanguage { Chinese, English };

// languages: most wanted first, as "zh-CN", "en", "C"; messagesLocale: the locale that LC_ALL,
// else LC_MESSAGES, else LANG names ("zh_CN.UTF-8", "C", or empty where none is set). The C
// and POSIX locales keep the texts as written, and, as gettext has it, disregard LANGUAGE; else
// the first language that is Chinese or English decides.
[[nodiscard]] TextLanguage textLanguage(const QStringList& languages, QStringView messagesLocale);

// The same for this process's environment.
[[nodiscard]] TextLanguage systemTextLanguage();

// The translator to install for the language: none for Chinese. Needs a QCoreApplication.
[[nodiscard]] std::unique_ptr<QTranslator> installTexts(TextLanguage language);
