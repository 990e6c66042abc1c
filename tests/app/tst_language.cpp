// The language of the texts: textLanguage() over the languages as Qt 6.4 lists them for each
// environment (QLocale::system() reads the environment once a process, so the lists are given
// here as that function returns them), and the program itself started under those environments,
// answering --help and a usage error in the language they ask for.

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
  QTest::addColumn<QString>("messagesLocale");
  QTest::addColumn<TextLanguage>("expected");
  const auto chinese = TextLanguage::Chinese;
  const auto english = TextLanguage::English;
  QTest::newRow("LANG=zh_CN.UTF-8")
      << QStringList{u"zh-CN"_s, u"zh-Hans-CN"_s, u"zh"_s} << u"zh_CN.UTF-8"_s << chinese;
  QTest::newRow("LANG=zh_TW.UTF-8")
      << QStringList{u"zh-TW"_s, u"zh-Hant-TW"_s} << u"zh_TW.UTF-8"_s << chinese;
  QTest::newRow("LC_ALL=C.UTF-8") << QStringList{u"C"_s} << u"C.UTF-8"_s << chinese;
  QTest::newRow("LANG=POSIX") << QStringList{u"C"_s} << u"POSIX"_s << chinese;
  QTest::newRow("no locale set") << QStringList{u"C"_s} << QString() << chinese;
  QTest::newRow("LANG=en_US.UTF-8")
      << QStringList{u"en-US"_s, u"en-Latn-US"_s, u"en"_s} << u"en_US.UTF-8"_s << english;
  QTest::newRow("LANG=de_DE.UTF-8")
      << QStringList{u"de-DE"_s, u"de-Latn-DE"_s, u"de"_s} << u"de_DE.UTF-8"_s << english;
  QTest::newRow("LANGUAGE=en:zh LANG=zh_CN.UTF-8")
      << QStringList{u"en"_s, u"en-Latn-US"_s, u"en-US"_s, u"zh"_s, u"zh-Hans-CN"_s, u"zh-CN"_s}
      << u"zh_CN.UTF-8"_s << english;
  QTest::newRow("LANGUAGE=zh:en LANG=en_US.UTF-8")
      << QStringList{u"zh"_s, u"zh-Hans-CN"_s, u"zh-CN"_s, u"en"_s, u"en-Latn-US"_s, u"en-US"_s}
      << u"en_US.UTF-8"_s << chinese;
  // A language without texts of its own passes the choice on, as in gettext.
  QTest::newRow("LANGUAGE=fr:zh LANG=de_DE.UTF-8")
      << QStringList{u"fr"_s, u"fr-Latn-FR"_s, u"zh"_s, u"zh-Hans-CN"_s, u"de-DE"_s}
      << u"de_DE.UTF-8"_s << chinese;
  QTest::newRow("LANGUAGE=fr:en LANG=zh_CN.UTF-8")
      << QStringList{u"fr"_s, u"fr-Latn-FR"_s, u"en"_s, u"en-US"_s, u"zh-CN"_s} << u"zh_CN.UTF-8"_s
      << english;
  // Qt lists LANGUAGE even under C; gettext, and so the program, disregards it there.
  QTest::newRow("LANGUAGE=en LC_ALL=C.UTF-8")
      << QStringList{u"en"_s, u"en-Latn-US"_s, u"en-US"_s} << u"C.UTF-8"_s << chinese;
  QTest::newRow("LC_MESSAGES=en_US.UTF-8 LANG=zh_CN.UTF-8")
      << QStringList{u"en-US"_s, u"en-Latn-US"_s, u"en"_s} << u"en_US.UTF-8"_s << english;
}

void TestLanguage::chosenFromLanguages() {
  QFETCH(QStringList, languages);
  QFETCH(QString, messagesLocale);
  QFETCH(TextLanguage, expected);
  QCOMPARE(textLanguage(languages, messagesLocale), expected);
}

void TestLanguage::programAnswersInIt_data() {
  QTest::addColumn<QStringList>("environment");
  QTest::addColumn<bool>("english");
  QTest::newRow("zh_CN") << QStringList{u"LANG=zh_CN.UTF-8"_s} << false;
  QTest::newRow("zh_TW") << QStringList{u"LANG=zh_TW.UTF-8"_s} << false;
  QTest::newRow("C.UTF-8") << QStringList{u"LC_ALL=C.UTF-8"_s} << false;
  QTest::newRow("POSIX") << QStringList{u"LANG=POSIX"_s} << false;
  QTest::newRow("en_US") << QStringList{u"LANG=en_US.UTF-8"_s} << true;
  QTest::newRow("de_DE") << QStringList{u"LANG=de_DE.UTF-8"_s} << true;
  QTest::newRow("LC_ALL over LANG")
      << QStringList{u"LC_ALL=de_DE.UTF-8"_s, u"LANG=zh_CN.UTF-8"_s} << true;
  QTest::newRow("LANGUAGE=en:zh") << QStringList{u"LANGUAGE=en:zh"_s, u"LANG=zh_CN.UTF-8"_s}
                                  << true;
  QTest::newRow("LANGUAGE=zh:en") << QStringList{u"LANGUAGE=zh:en"_s, u"LANG=en_US.UTF-8"_s}
                                  << false;
  QTest::newRow("LANGUAGE=fr:zh") << QStringList{u"LANGUAGE=fr:zh"_s, u"LANG=de_DE.UTF-8"_s}
                                  << false;
  QTest::newRow("LANGUAGE under C") << QStringList{u"LANGUAGE=en"_s, u"LC_ALL=C.UTF-8"_s} << false;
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
