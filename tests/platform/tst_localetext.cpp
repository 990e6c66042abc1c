#include <clocale>
#include <string>

#include <QTest>

#include "platform/files/LocaleText.h"

using namespace Qt::StringLiterals;

class TestLocaleText : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void roundTrip_data();
  void roundTrip();
  void unmappableBecomesQuestionMark_data();
  void unmappableBecomesQuestionMark();
  void invalidBytesBecomeReplacement_data();
  void invalidBytesBecomeReplacement();
  void everyLoneByteIsOneCharacter_data();
  void everyLoneByteIsOneCharacter();
  void currentLocale_data();
  void currentLocale();
};

void TestLocaleText::roundTrip_data() {
  QTest::addColumn<QByteArray>("codeset");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");

  QTest::newRow("GBK") << "GBK"_ba << u"中文路径"_s << "\xD6\xD0\xCE\xC4\xC2\xB7\xBE\xB6"_ba;
  QTest::newRow("GBK keeps ASCII") << "GBK"_ba << u"C:\\Temp\\a b.ini"_s << "C:\\Temp\\a b.ini"_ba;
  QTest::newRow("C codeset is UTF-8") << "ANSI_X3.4-1968"_ba << u"中文路径"_s
                                      << "\xE4\xB8\xAD\xE6\x96\x87\xE8\xB7\xAF\xE5\xBE\x84"_ba;
  QTest::newRow("empty codeset is UTF-8") << ""_ba << u"é€"_s << "\xC3\xA9\xE2\x82\xAC"_ba;
  QTest::newRow("unknown codeset is UTF-8")
      << "NO-SUCH-CODESET"_ba << u"é€"_s << "\xC3\xA9\xE2\x82\xAC"_ba;
  QTest::newRow("UTF-8 outside the BMP") << "UTF-8"_ba << u"😀"_s << "\xF0\x9F\x98\x80"_ba;
  // One byte in, three bytes out: more than the converter first makes room for.
  QTest::newRow("CP1252, growing output")
      << "CP1252"_ba << QString(50000, u'€') << QByteArray(50000, '\x80');
}

void TestLocaleText::roundTrip() {
  QFETCH(QByteArray, codeset);
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);

  QCOMPARE(toLocaleBytes(text, codeset.constData()), bytes);
  QCOMPARE(fromLocaleBytes(bytes, codeset.constData()), text);
}

void TestLocaleText::unmappableBecomesQuestionMark_data() {
  QTest::addColumn<QByteArray>("codeset");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");

  QTest::newRow("emoji under GBK, one mark per character")
      << "GBK"_ba << u"中😀😀文"_s << "\xD6\xD0??\xCE\xC4"_ba;
  QTest::newRow("ISO-8859-1") << "ISO-8859-1"_ba << u"é中x"_s << "\xE9?x"_ba;
  QTest::newRow("lone surrogate under GBK")
      << "GBK"_ba << (u"a"_s + QChar(0xD800) + u"b"_s) << "a?b"_ba;
}

void TestLocaleText::unmappableBecomesQuestionMark() {
  QFETCH(QByteArray, codeset);
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);

  QCOMPARE(toLocaleBytes(text, codeset.constData()), bytes);
}

void TestLocaleText::invalidBytesBecomeReplacement_data() {
  QTest::addColumn<QByteArray>("codeset");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");

  QTest::newRow("UTF-8 stray byte") << "UTF-8"_ba
                                    << "a\xFFz"_ba << u"a\uFFFDz"_s;
  QTest::newRow("UTF-8 cut-off sequence") << "UTF-8"_ba
                                          << "\xE4\xB8"_ba << u"\uFFFD\uFFFD"_s;
  QTest::newRow("C codeset, invalid UTF-8") << "ANSI_X3.4-1968"_ba
                                            << "\xC3(x"_ba << u"\uFFFD(x"_s;
  QTest::newRow("GBK bad lead byte mid-text") << "GBK"_ba
                                              << "\xD6\xD0\xFF\xCE\xC4"_ba << u"中\uFFFD文"_s;
  QTest::newRow("GBK bad trail byte") << "GBK"_ba
                                      << "\xD6!\xCE\xC4"_ba << u"\uFFFD!文"_s;
  QTest::newRow("GBK cut off at the end") << "GBK"_ba
                                          << "\xD6\xD0\xCE"_ba << u"中\uFFFD"_s;
  QTest::newRow("GBK, a long run of bad bytes")
      << "GBK"_ba << QByteArray(100000, '\xFF') << QString(100000, QChar::ReplacementCharacter);
}

void TestLocaleText::invalidBytesBecomeReplacement() {
  QFETCH(QByteArray, codeset);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);

  QCOMPARE(fromLocaleBytes(bytes, codeset.constData()), text);
}

void TestLocaleText::everyLoneByteIsOneCharacter_data() {
  QTest::addColumn<QByteArray>("codeset");
  QTest::newRow("UTF-8") << "UTF-8"_ba;
  QTest::newRow("GBK") << "GBK"_ba;
}

// A byte alone is either a character of its own or one bad byte; it never vanishes, and it never
// stalls the decoder.
void TestLocaleText::everyLoneByteIsOneCharacter() {
  QFETCH(QByteArray, codeset);

  for (int b = 0; b < 256; ++b) {
    const QByteArray bytes(1, static_cast<char>(b));
    const QString text = fromLocaleBytes(bytes, codeset.constData());
    QVERIFY2(text.size() == 1, qPrintable(u"byte %1"_s.arg(b, 2, 16, QChar(u'0'))));
    if (b < 0x80) QCOMPARE(text.front().unicode(), static_cast<char16_t>(b));
  }
}

void TestLocaleText::currentLocale_data() {
  QTest::addColumn<QByteArray>("locale");
  QTest::addColumn<QByteArray>("bytes");

  const QByteArray utf8 = "\xE4\xB8\xAD\xE6\x96\x87"_ba;
  QTest::newRow("C") << "C"_ba << utf8;
  QTest::newRow("POSIX") << "POSIX"_ba << utf8;
  QTest::newRow("C.UTF-8") << "C.UTF-8"_ba << utf8;
  QTest::newRow("zh_CN.GBK") << "zh_CN.GBK"_ba
                             << "\xD6\xD0\xCE\xC4"_ba;
}

// The one-argument forms follow LC_CTYPE as it is when they are called.
void TestLocaleText::currentLocale() {
  QFETCH(QByteArray, locale);
  QFETCH(QByteArray, bytes);

  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, locale.constData()) == nullptr)
    QSKIP("This locale is not installed here.");
  const QByteArray encoded = toLocaleBytes(u"中文");
  const QString decoded = fromLocaleBytes(bytes);
  std::setlocale(LC_CTYPE, saved.c_str());

  QCOMPARE(encoded, bytes);
  QCOMPARE(decoded, u"中文"_s);
}

QTEST_APPLESS_MAIN(TestLocaleText)
#include "tst_localetext.moc"
