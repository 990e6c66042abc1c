#include "app/Language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The English translation, which CMake compiles from translations/tintora_en.ts.
constexpr auto kEnglishTexts = u":/i18n/tintora_en.qm";

}  // namespace

TextLanguage textLanguage(const QStringList& languages) {
  // As gettext does: the first language asked for that the program has; one it lacks (French,
  // say) passes the choice on to the next. The C and POSIX locales ask for none ("C"), and so
  // get English, the language of a terminal without a locale.
  for (const QString& language : languages) {
    if (language.startsWith(u"zh"_s, Qt::CaseInsensitive)) return TextLanguage::Chinese;
    if (language.startsWith(u"en"_s, Qt::CaseInsensitive)) return TextLanguage::English;
  }
  return TextLanguage::English;
}

TextLanguage systemTextLanguage() {
  return textLanguage(QLocale::system().uiLanguages());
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
