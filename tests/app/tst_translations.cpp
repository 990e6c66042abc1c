// Every visible text has its English form: lupdate run over the sources into a copy of
// translations/tintora_en.ts must find no text that the file lacks (new, hence unfinished), none
// that the sources no longer have (vanished), and no empty translation; and no literal with
// non-ASCII text in src/ may stand outside tr(), QCoreApplication::translate() or
// QT_TRANSLATE_NOOP, but for the few listed below, which are file contents or marks that stay the
// same in every language.

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

const QString kSourceDir = QStringLiteral(PROJECT_SOURCE_DIR);

// Literals that stay as written in every language, with the reason.
struct Untranslated {
  const char16_t* file;  // from the project's folder
  const char16_t* literal;
  const char* reason;
};

constexpr Untranslated kUntranslated[] = {
    {u"src/app/Settings.h", u"无相关项",
     "setting.ini's word for a missing value, which the file keeps byte for byte in every "
     "language; the colour fields show it in the window's language"},
    {u"src/app/ColorWindow.cpp", u"✔", "a mark, the same in every language"},
    {u"src/app/ColorWindow.cpp", u"✘", "a mark, the same in every language"},
};

struct Literal {
  QString text;  // between the quotes, escapes unread
  int line;
  bool wrapped;
};

bool isAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// What comes before a literal that hands it to the translation: "tr(", "QT_TR_NOOP(",
// "translate("Context", ", "QT_TRANSLATE_NOOP("Context", ", at the end of the code before it,
// where each literal stands as ""\x1f.
bool handsToTranslation(const QString& before) {
  static const QRegularExpression kOpening(
      uR"((?:\btr|\bQT_TR_NOOP)\s*\(\s*$|(?:\btranslate|\bQT_TRANSLATE_NOOP)\s*\(\s*""\x1f\s*,\s*$)"_s);
  return kOpening.match(before.right(200)).hasMatch();
}

// The string and character literals of a C++ file, comments skipped, each with whether the
// translation gets it: directly, or as a later piece of a literal that it gets.
QList<Literal> literalsOf(const QString& code) {
  QList<Literal> literals;
  QString outside;  // the code outside literals and comments, for what precedes each literal
  int line = 1;
  bool lastWasLiteral = false;
  for (qsizetype i = 0; i < code.size();) {
    const QChar c = code[i];
    if (code.mid(i, 2) == u"//"_s) {
      while (i < code.size() && code[i] != u'\n') ++i;
      continue;
    }
    if (code.mid(i, 2) == u"/*"_s) {
      const qsizetype end = code.indexOf(u"*/"_s, i + 2);
      const qsizetype stop = end < 0 ? code.size() : end + 2;
      line += static_cast<int>(code.mid(i, stop - i).count(u'\n'));
      i = stop;
      continue;
    }
    // A quote between digits separates them (1'000); any other starts a character literal.
    const bool separator = c == u'\'' && i > 0 && code[i - 1].isDigit() && i + 1 < code.size() &&
                           code[i + 1].isLetterOrNumber();
    if (c == u'"' || (c == u'\'' && !separator)) {
      QString text;
      qsizetype j = i + 1;
      if (c == u'"' && i > 0 && code[i - 1] == u'R') {  // a raw string: R"delimiter(...)delimiter"
        const qsizetype open = code.indexOf(u'(', j);
        const QString close = u')' + code.mid(j, open - j) + u'"';
        const qsizetype end = code.indexOf(close, open);
        text = code.mid(open + 1, end - open - 1);
        j = end + close.size();
      } else {
        while (j < code.size() && code[j] != c) {
          if (code[j] == u'\\') text += code[j++];
          text += code[j++];
        }
        ++j;
      }
      const bool wrapped = (lastWasLiteral && !literals.isEmpty() && literals.back().wrapped &&
                            outside.trimmed().endsWith(u'\x1f')) ||
                           handsToTranslation(outside);
      literals.append({text, line, wrapped});
      line += static_cast<int>(text.count(u'\n'));
      outside += u"\"\"\x1f"_s;  // a literal's place, so that the next can see it follows one
      lastWasLiteral = true;
      i = j;
      continue;
    }
    if (c == u'\n') ++line;
    // A literal's prefix or suffix (u"", ""_s) keeps it a piece of the literal before.
    if (!c.isSpace() && !(lastWasLiteral && (c == u'_' || c.isLetter()))) lastWasLiteral = false;
    if (c.isSpace() || !lastWasLiteral) outside += c;
    ++i;
  }
  return literals;
}

QString readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class TestTranslations : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void everyTextHasItsEnglishForm();
  void noTextOutsideTranslation_data();
  void noTextOutsideTranslation();
  void exceptionsAreStillThere();
};

void TestTranslations::everyTextHasItsEnglishForm() {
  QTemporaryDir dir;
  const QString copy = dir.filePath(u"tintora_en.ts"_s);
  QVERIFY(QFile::copy(kSourceDir + u"/translations/tintora_en.ts"_s, copy));
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  QProcess lupdate;
  lupdate.start(QStringLiteral(LUPDATE),
                {u"-silent"_s, u"-locations"_s, u"none"_s, u"-source-language"_s, u"zh_CN"_s,
                 kSourceDir + u"/src"_s, u"-ts"_s, copy});
  QVERIFY(lupdate.waitForFinished(120000));
  QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());

  QFile file(copy);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QXmlStreamReader ts(&file);
  QStringList faults;
  QString context;
  QString source;
  int messages = 0;
  while (!ts.atEnd()) {
    if (ts.readNext() != QXmlStreamReader::StartElement) continue;
    if (ts.name() == u"name") {
      context = ts.readElementText();
    } else if (ts.name() == u"source") {
      source = ts.readElementText();
    } else if (ts.name() == u"translation") {
      ++messages;
      const QString type = ts.attributes().value(u"type"_s).toString();
      const QString translation = ts.readElementText();
      if (!type.isEmpty() || translation.isEmpty())
        faults << u"%1 \"%2\": %3"_s.arg(context, source, type.isEmpty() ? u"empty"_s : type);
    }
  }
  QVERIFY2(!ts.hasError(), qPrintable(ts.errorString()));
  QVERIFY(messages > 0);
  QVERIFY2(faults.isEmpty(),
           qPrintable(u"run cmake --build <build> --target update_translations and translate:\n"_s +
                      faults.join(u'\n')));
}

void TestTranslations::noTextOutsideTranslation_data() {
  QTest::addColumn<QString>("file");
  QDirIterator files(kSourceDir + u"/src"_s, {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                     QDirIterator::Subdirectories);
  QStringList names;
  while (files.hasNext()) names << files.next().mid(kSourceDir.size() + 1);
  names.sort();
  QVERIFY(names.size() > 20);
  for (const QString& name : names) QTest::newRow(qPrintable(name)) << name;
}

void TestTranslations::noTextOutsideTranslation() {
  QFETCH(QString, file);
  QStringList bare;
  for (const Literal& literal : literalsOf(readText(kSourceDir + u'/' + file))) {
    if (literal.wrapped || isAscii(literal.text)) continue;
    const bool listed =
        std::any_of(std::begin(kUntranslated), std::end(kUntranslated), [&](const Untranslated& u) {
          return file == QStringView(u.file) && literal.text == QStringView(u.literal);
        });
    if (!listed) bare << u"line %1: \"%2\""_s.arg(literal.line).arg(literal.text);
  }
  QVERIFY2(bare.isEmpty(), qPrintable(bare.join(u'\n')));
}

// A listed exception that the code no longer has would let a new text of that file through.
void TestTranslations::exceptionsAreStillThere() {
  for (const Untranslated& exception : kUntranslated) {
    const QString file = QString::fromUtf16(exception.file);
    const QList<Literal> literals = literalsOf(readText(kSourceDir + u'/' + file));
    QVERIFY2(std::any_of(literals.begin(), literals.end(),
                         [&](const Literal& l) {
                           return !l.wrapped && l.text == QStringView(exception.literal);
                         }),
             qPrintable(file + u": "_s + QString::fromUtf16(exception.literal)));
  }
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
