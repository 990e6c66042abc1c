// The language of the texts: textLanguage() over the languages as Qt lists them for each
// environment (QLocale::system() reads the environment once a process, so the lists are given
// here as that function returns them), and the program itself started under those environments,
// answering --help and a usage error in the language they ask for: Chinese where the locale or
// LANGUAGE asks for it, English elsewhere, C and POSIX included.

#include <QProcess>
#include <QTest>

#include "app/Language.h"

using namespace Qt::StringLiterals;

class TestLanguage : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void chosenFromLanguages_data();
  void chosenFromLanguages();
  void programAnswersInIt_data();
  void programAnswersInIt();
};

void TestLanguage::chosenFromLanguages_data() {
  QTest::addColumn<QStringList>("languages");
  QTest::addColumn<TextLanguage>("expected");
  const auto chinese = TextLanguage::Chinese;
  const auto english = TextLanguage::English;
  QTest::newRow("LANG=zh_CN.UTF-8") << QStringList{u"zh-CN"_s, u"zh-Hans-CN"_s, u"zh"_s} << chinese;
  QTest::newRow("LANG=zh_TW.UTF-8") << QStringList{u"zh-TW"_s, u"zh-Hant-TW"_s} << chinese;
  // C, POSIX, C.UTF-8 and no locale at all are listed alike.
  QTest::newRow("LANG=C, POSIX, C.UTF-8 or none") << QStringList{u"C"_s} << english;
  QTest::newRow("LANG=en_US.UTF-8") << QStringList{u"en-US"_s, u"en-Latn-US"_s, u"en"_s} << english;
  QTest::newRow("LANG=de_DE.UTF-8") << QStringList{u"de-DE"_s, u"de-Latn-DE"_s, u"de"_s} << english;
  QTest::newRow("LANGUAGE=en:zh LANG=zh_CN.UTF-8")
      << QStringList{u"en"_s, u"en-Latn-US"_s, u"en-US"_s, u"zh"_s, u"zh-Hans-CN"_s, u"zh-CN"_s}
      << english;
  QTest::newRow("LANGUAGE=zh_CN:en LANG=en_US.UTF-8")
      << QStringList{u"zh-CN"_s, u"zh-Hans-CN"_s, u"zh"_s, u"en"_s, u"en-Latn-US"_s, u"en-US"_s}
      << chinese;
  // A language without texts of its own passes the choice on, as in gettext.
  QTest::newRow("LANGUAGE=fr:zh LANG=de_DE.UTF-8")
      << QStringList{u"fr"_s, u"fr-Latn-FR"_s, u"zh"_s, u"zh-Hans-CN"_s, u"de-DE"_s} << chinese;
  QTest::newRow("LANGUAGE=fr:en LANG=zh_CN.UTF-8")
      << QStringList{u"fr"_s, u"fr-Latn-FR"_s, u"en"_s, u"en-US"_s, u"zh-CN"_s} << english;
  QTest::newRow("LANGUAGE=zh LC_ALL=C") << QStringList{u"zh"_s, u"zh-Hans-CN"_s, u"C"_s} << chinese;
}

void TestLanguage::chosenFromLanguages() {
  QFETCH(QStringList, languages);
  QFETCH(TextLanguage, expected);
  QCOMPARE(textLanguage(languages), expected);
}

void TestLanguage::programAnswersInIt_data() {
  QTest::addColumn<QStringList>("environment");
  QTest::addColumn<bool>("english");
  QTest::newRow("C") << QStringList{u"LANG=C"_s} << true;
  QTest::newRow("POSIX") << QStringList{u"LANG=POSIX"_s} << true;
  QTest::newRow("C.UTF-8") << QStringList{u"LANG=C.UTF-8"_s} << true;
  QTest::newRow("LC_ALL=C.UTF-8") << QStringList{u"LC_ALL=C.UTF-8"_s} << true;
  QTest::newRow("no locale") << QStringList{u"PATH=/usr/bin:/bin"_s} << true;
  QTest::newRow("LANGUAGE=en under C")
      << QStringList{u"LANGUAGE=en"_s, u"LC_ALL=C.UTF-8"_s} << true;
  QTest::newRow("LANGUAGE=zh_CN under C")
      << QStringList{u"LANGUAGE=zh_CN"_s, u"LC_ALL=C.UTF-8"_s} << false;
  QTest::newRow("zh_CN") << QStringList{u"LANG=zh_CN.UTF-8"_s} << false;
  QTest::newRow("zh_TW") << QStringList{u"LANG=zh_TW.UTF-8"_s} << false;
  QTest::newRow("LANGUAGE=zh_CN:en with en_US")
      << QStringList{u"LANGUAGE=zh_CN:en"_s, u"LANG=en_US.UTF-8"_s} << false;
  QTest::newRow("en_US") << QStringList{u"LANG=en_US.UTF-8"_s} << true;
  QTest::newRow("de_DE") << QStringList{u"LANG=de_DE.UTF-8"_s} << true;
  QTest::newRow("LC_ALL over LANG")
      << QStringList{u"LC_ALL=de_DE.UTF-8"_s, u"LANG=zh_CN.UTF-8"_s} << true;
  QTest::newRow("LANGUAGE=en:zh") << QStringList{u"LANGUAGE=en:zh"_s, u"LANG=zh_CN.UTF-8"_s}
                                  << true;
  QTest::newRow("LANGUAGE=fr:zh") << QStringList{u"LANGUAGE=fr:zh"_s, u"LANG=de_DE.UTF-8"_s}
                                  << false;
}

void TestLanguage::programAnswersInIt() {
  QFETCH(QStringList, environment);
  QFETCH(bool, english);
  const auto run = [&environment](const QStringList& arguments) {
    QProcess program;
    program.setEnvironment(environment);
    program.start(QStringLiteral(TINTORA_BINARY), arguments);
    program.waitForFinished(30000);
    return std::pair(program.exitCode(), QString::fromUtf8(program.readAllStandardOutput() +
                                                           program.readAllStandardError()));
  };
  const auto [helpStatus, help] = run({u"--help"_s});
  QCOMPARE(helpStatus, 0);
  QVERIFY2(help.startsWith(english ? u"Usage: tintora"_s : u"用法：tintora"_s), qPrintable(help));
  const auto [usageStatus, usage] = run({u"--colour"_s});
  QCOMPARE(usageStatus, 2);
  QCOMPARE(usage, english ? u"tintora: unknown option '--colour'\n"
                            u"Try 'tintora --help' for more information.\n"_s
                          : u"tintora：未知的选项“--colour”。\n请用 tintora --help 查看用法。\n"_s);
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
