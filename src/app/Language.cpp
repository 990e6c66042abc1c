#include "app/Language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The English translation, which CMake compiles from translations/tintora_en.ts.
constexpr auto kEnglishTexts = u":/i18n/tintora_en.qm";

// "C", "C.UTF-8", "POSIX", "POSIX.UTF-8", or no locale at all.
bool isPlainLocale(QStringView locale) {
  const QStringView name = locale.left(locale.indexOf(u'.'));
  return name.isEmpty() || name == u"C" || name == u"POSIX";
}

}  // namespace

TextLanguage textLanguage(const QStringList& languages, QStringView messagesLocale) {
  if (isPlainLocale(messagesLocale) || languages.isEmpty()) return TextLanguage::Chinese;
  // As gettext does: the first language asked for that the program has; one it lacks (French,
  // say) passes the choice on to the next.
  for (const QString& language : languages) {
    if (language.startsWith(u"zh"_s, Qt::CaseInsensitive) || isPlainLocale(language))
      return TextLanguage::Chinese;
    if (language.startsWith(u"en"_s, Qt::CaseInsensitive)) return TextLanguage::English;
  }
  return TextLanguage::English;
}

TextLanguage systemTextLanguage() {
  QString messagesLocale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    messagesLocale = qEnvironmentVariable(name);
    if (!messagesLocale.isEmpty()) break;
  }
  return textLanguage(QLocale::system().uiLanguages(), messagesLocale);
}

std::unique_ptr<QTranslator> installTexts(TextLanguage language) {
  if (language == TextLanguage::Chinese) return nullptr;
  auto translator = std::make_unique<QTranslator>();
  // A missing or broken translation leaves the texts as written rather than none at all.
  if (!translator->load(QString::fromUtf16(kEnglishTexts)) ||
      !QCoreApplication::installTranslator(translator.get()))
    return nullptr;
  return translator;
}
