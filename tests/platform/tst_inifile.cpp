#include <clocale>
#include <optional>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "platform/files/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>"_ba;
  return file.readAll();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestIniFile : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void init();

  void findValue_data();
  void findValue();
  void withValue_data();
  void withValue();
  void largeFiles();
  void garbageFiles();

  void readValue_data();
  void readValue();
  void gbkLocale_data();
  void gbkLocale();
  void writeThenRead_data();
  void writeThenRead();
  void writeCreatesMissingFile();
  void writeKeepsOtherBytesOnDisk();
  void writeFailsOnReadOnlyFile();
  void directoryPath();
  void writeFailsWithoutFolder();
  void writeThroughSymlink();

 private:
  QTemporaryDir m_dir;
  QString m_path;
};

void TestIniFile::initTestCase() {
  // The byte counts below are those of UTF-8, the character set of the C locale.
  std::setlocale(LC_ALL, "C");
  QVERIFY(m_dir.isValid());
}

void TestIniFile::init() {
  m_path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u".ini"_s);
  QFile::remove(m_path);
}

void TestIniFile::findValue_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QByteArray>("section");
  QTest::addColumn<QByteArray>("key");
  QTest::addColumn<std::optional<QByteArray>>("value");

  const auto none = std::optional<QByteArray>();
  const auto value = [](const QByteArray& v) { return std::optional<QByteArray>(v); };

  QTest::newRow("hand-edited spellings, first wins") << "[Common]\nTop=1.0\nTOP=1\ntop=1\n"_ba
                                                     << "common"_ba
                                                     << "top"_ba << value("1.0");
  QTest::newRow("blanks around names") << "[ common ]\n\t Top \t=1\n"_ba
                                       << "COMMON"_ba
                                       << "top"_ba << value("1");
  QTest::newRow("blanks around the value dropped, inner ones kept")
      << "[a]\nk= two  words \t\n"_ba
      << "a"_ba
      << "k"_ba << value("two  words");
  QTest::newRow("value after the first equals sign") << "[a]\nk=x=y;z\n"_ba
                                                     << "a"_ba
                                                     << "k"_ba << value("x=y;z");
  QTest::newRow("empty value is found") << "[a]\nk=\n"_ba
                                        << "a"_ba
                                        << "k"_ba << value("");
  QTest::newRow("CRLF line") << "[a]\r\nk=v\r\nj=w\r\n"_ba
                             << "a"_ba
                             << "k"_ba << value("v");
  QTest::newRow("last line without line break") << "[a]\nk=v"_ba
                                                << "a"_ba
                                                << "k"_ba << value("v");
  QTest::newRow("UTF-8 byte order mark") << "\xEF\xBB\xBF[a]\nk=v\n"_ba
                                         << "a"_ba
                                         << "k"_ba << value("v");
  QTest::newRow("missing section") << "[a]\nk=v\n"_ba
                                   << "b"_ba
                                   << "k"_ba << none;
  QTest::newRow("missing key") << "[a]\nk=v\n"_ba
                               << "a"_ba
                               << "j"_ba << none;
  QTest::newRow("key of the next section does not count") << "[a]\nx=1\n[b]\nk=2\n"_ba
                                                          << "a"_ba
                                                          << "k"_ba << none;
  QTest::newRow("keys before any section do not count") << "k=0\n[a]\nk=1\n"_ba
                                                        << "a"_ba
                                                        << "k"_ba << value("1");
  QTest::newRow("first section of a name counts") << "[a]\nk=1\n[b]\n[A]\nk=2\nj=3\n"_ba
                                                  << "a"_ba
                                                  << "j"_ba << none;
  QTest::newRow("lines without equals sign") << "[a]\nk\njunk line\nk =1\n"_ba
                                             << "a"_ba
                                             << "k"_ba << value("1");
  QTest::newRow("comments") << "[a]\n;k=0\n \t; k=0\nk=1\n"_ba
                            << "a"_ba
                            << "k"_ba << value("1");
  QTest::newRow("NUL and invalid bytes")
      << QByteArray("[a]\n\0\xFF\xFE=\nk=a\0\x80z\n", 16) << "a"_ba
      << "k"_ba << value(QByteArray("a\0\x80z", 4));

  // Users' hand-made files: quotes, blanks and line endings as their editors left them.
  QTest::newRow("double quotes") << "[common]\nR=\"200\"\n"_ba
                                 << "common"_ba
                                 << "R"_ba << value("200");
  QTest::newRow("single quotes") << "[common]\nR='200'\n"_ba
                                 << "common"_ba
                                 << "R"_ba << value("200");
  QTest::newRow("empty quotes") << "[common]\nR=\"\"\n"_ba
                                << "common"_ba
                                << "R"_ba << value("");
  QTest::newRow("blanks inside quotes kept") << "[common]\npathing=\" a b \"\n"_ba
                                             << "common"_ba
                                             << "pathing"_ba << value(" a b ");
  QTest::newRow("blanks outside quotes dropped") << "[common]\nR = \t\"200\" \t\n"_ba
                                                 << "common"_ba
                                                 << "R"_ba << value("200");
  QTest::newRow("one pair of quotes only") << "[common]\nR=\"\"200\"\"\n"_ba
                                           << "common"_ba
                                           << "R"_ba << value("\"200\"");
  QTest::newRow("unlike quotes kept") << "[common]\nR=\"200'\n"_ba
                                      << "common"_ba
                                      << "R"_ba << value("\"200'");
  QTest::newRow("quote at one end kept") << "[common]\nR=\"200\n"_ba
                                         << "common"_ba
                                         << "R"_ba << value("\"200");
  QTest::newRow("a lone quote kept") << "[common]\nR= ' \n"_ba
                                     << "common"_ba
                                     << "R"_ba << value("'");
  QTest::newRow("quotes inside kept") << "[common]\npathing=a \"b\" c\n"_ba
                                      << "common"_ba
                                      << "pathing"_ba << value("a \"b\" c");
  QTest::newRow("blanks around the equals sign") << "[common]\nTop = 1\n"_ba
                                                 << "common"_ba
                                                 << "Top"_ba << value("1");
  QTest::newRow("tabs around key and value") << "[common]\n\tTop\t=\t1\t\n"_ba
                                             << "common"_ba
                                             << "top"_ba << value("1");
  QTest::newRow("value of blanks only reads empty") << "[common]\nTop= \t \n"_ba
                                                    << "common"_ba
                                                    << "Top"_ba << value("");
  QTest::newRow("CRLF with blanks before the break") << "[common]\r\nTop = 1 \r\nR=2\r\n"_ba
                                                     << "common"_ba
                                                     << "Top"_ba << value("1");
  QTest::newRow("CR line endings, first key") << "[common]\rR=200\rG=1\rB=0\r"_ba
                                              << "common"_ba
                                              << "R"_ba << value("200");
  QTest::newRow("CR line endings, later key") << "[common]\rR=200\rG=1\rB=0\r"_ba
                                              << "common"_ba
                                              << "B"_ba << value("0");
  QTest::newRow("CR line endings, next section") << "[common]\rR=200\r[other]\rG=1\r"_ba
                                                 << "common"_ba
                                                 << "G"_ba << none;
  QTest::newRow("CR line endings with a byte order mark, no last break")
      << "\xEF\xBB\xBF[ common ]\rTop = '1'"_ba
      << "COMMON"_ba
      << "top"_ba << value("1");
  QTest::newRow("a lone CR ends a line of an LF file") << "[a]\nk=1\rj=2\n"_ba
                                                       << "a"_ba
                                                       << "j"_ba << value("2");
  QTest::newRow("blank lines of CR LF and CR alone") << "[a]\r\n\r\r\n\rk=1\r"_ba
                                                     << "a"_ba
                                                     << "k"_ba << value("1");
}

void TestIniFile::findValue() {
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, section);
  QFETCH(QByteArray, key);
  QFETCH(std::optional<QByteArray>, value);

  QCOMPARE(findIniValue(file, section, key), value);
}

void TestIniFile::withValue_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QByteArray>("section");
  QTest::addColumn<QByteArray>("key");
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<QByteArray>("expected");

  QTest::newRow("rewrite changes only the value")
      << "\xFF\xFE junk\n[Common]\n  Top \t=1\nLeft=\x80\x81\n\n[Another]\nTop=3"_ba
      << "common"_ba
      << "top"_ba
      << "42"_ba
      << "\xFF\xFE junk\n[Common]\n  Top \t=42\nLeft=\x80\x81\n\n[Another]\nTop=3"_ba;
  QTest::newRow("rewrite keeps CRLF") << "[a]\r\nk=1\r\nj=2\r\n"_ba
                                      << "a"_ba
                                      << "k"_ba
                                      << "22"_ba
                                      << "[a]\r\nk=22\r\nj=2\r\n"_ba;
  QTest::newRow("rewrite touches the first duplicate only") << "[a]\nk=1\nK=2\n[A]\nk=3\n"_ba
                                                            << "a"_ba
                                                            << "k"_ba
                                                            << "9"_ba
                                                            << "[a]\nk=9\nK=2\n[A]\nk=3\n"_ba;
  QTest::newRow("rewrite keeps the byte order mark") << "\xEF\xBB\xBF[a]\nk=1\n"_ba
                                                     << "a"_ba
                                                     << "k"_ba
                                                     << "2"_ba
                                                     << "\xEF\xBB\xBF[a]\nk=2\n"_ba;
  QTest::newRow("line breaks in the value become blanks") << "[a]\nk=1\n"_ba
                                                          << "a"_ba
                                                          << "k"_ba
                                                          << "x\r\ny\n"_ba
                                                          << "[a]\nk=x  y \n"_ba;
  QTest::newRow("append before blank lines and the next section")
      << "[a]\nx=1\n; note\n\n \n[b]\ny=2\n"_ba
      << "A"_ba
      << "k"_ba
      << "v"_ba
      << "[a]\nx=1\n; note\nk=v\n\n \n[b]\ny=2\n"_ba;
  QTest::newRow("append to a section that is only a header") << "[ a ]\n[b]\n"_ba
                                                             << "a"_ba
                                                             << "k"_ba
                                                             << "v"_ba
                                                             << "[ a ]\nk=v\n[b]\n"_ba;
  QTest::newRow("append after a last line without line break") << "[a]\nx=1"_ba
                                                               << "a"_ba
                                                               << "k"_ba
                                                               << "v"_ba
                                                               << "[a]\nx=1\nk=v\n"_ba;
  QTest::newRow("append in CRLF") << "[a]\r\nx=1\r\n\r\n[b]\r\n"_ba
                                  << "a"_ba
                                  << "k"_ba
                                  << "v"_ba
                                  << "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\n"_ba;
  QTest::newRow("commented key is no key") << "[a]\n;k=1\n"_ba
                                           << "a"_ba
                                           << "k"_ba
                                           << "2"_ba
                                           << "[a]\n;k=1\nk=2\n"_ba;
  QTest::newRow("later section of the same name left alone") << "[a]\n[b]\n[a]\nk=1\n"_ba
                                                             << "a"_ba
                                                             << "k"_ba
                                                             << "2"_ba
                                                             << "[a]\nk=2\n[b]\n[a]\nk=1\n"_ba;
  QTest::newRow("new section after a last line without line break") << "[a]\nx=1"_ba
                                                                    << "b"_ba
                                                                    << "k"_ba
                                                                    << "v"_ba
                                                                    << "[a]\nx=1\n[b]\nk=v\n"_ba;
  QTest::newRow("new section in CRLF") << "[a]\r\nx=1\r\n"_ba
                                       << "b"_ba
                                       << "k"_ba
                                       << "v"_ba
                                       << "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"_ba;
  QTest::newRow("new section in an empty file") << ""_ba
                                                << "b"_ba
                                                << "k"_ba
                                                << "v"_ba
                                                << "[b]\nk=v\n"_ba;
  QTest::newRow("new section after a lone byte order mark") << "\xEF\xBB\xBF"_ba
                                                            << "b"_ba
                                                            << "k"_ba
                                                            << "v"_ba
                                                            << "\xEF\xBB\xBF[b]\nk=v\n"_ba;
  QTest::newRow("rewrite replaces blanks and quotes too") << "[common]\nR = \"1\" \nG=2\n"_ba
                                                          << "common"_ba
                                                          << "R"_ba
                                                          << "200"_ba
                                                          << "[common]\nR =200\nG=2\n"_ba;
  QTest::newRow("rewrite in CR lines, in place") << "[common]\rR=1\rG=2\r"_ba
                                                 << "common"_ba
                                                 << "G"_ba
                                                 << "250"_ba
                                                 << "[common]\rR=1\rG=250\r"_ba;
  QTest::newRow("append in CR lines") << "[common]\rR=1\r\r[other]\r"_ba
                                      << "common"_ba
                                      << "G"_ba
                                      << "2"_ba
                                      << "[common]\rR=1\rG=2\r\r[other]\r"_ba;
  QTest::newRow("append after a CR line without a last break") << "[common]\rR=1"_ba
                                                               << "common"_ba
                                                               << "G"_ba
                                                               << "2"_ba
                                                               << "[common]\rR=1\rG=2\r"_ba;
  QTest::newRow("new section in CR lines") << "[a]\rx=1\r"_ba
                                           << "b"_ba
                                           << "k"_ba
                                           << "v"_ba
                                           << "[a]\rx=1\r[b]\rk=v\r"_ba;
  QTest::newRow("append completes a CRLF cut short at the end") << "[a]\r\nx=1\r"_ba
                                                                << "a"_ba
                                                                << "k"_ba
                                                                << "v"_ba
                                                                << "[a]\r\nx=1\r\nk=v\r\n"_ba;
  QTest::newRow("new section completes an LF file's final CR") << "[a]\nx=1\r"_ba
                                                               << "b"_ba
                                                               << "k"_ba
                                                               << "v"_ba
                                                               << "[a]\nx=1\r\n[b]\nk=v\n"_ba;
}

void TestIniFile::withValue() {
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, section);
  QFETCH(QByteArray, key);
  QFETCH(QByteArray, value);
  QFETCH(QByteArray, expected);

  QCOMPARE(withIniValue(file, section, key, value), expected);
}

void TestIniFile::largeFiles() {
  const QByteArray longLine(1 << 20, 'x');
  const QByteArray withLongLine = "[a]\n"_ba + longLine + "\nk=1\nlong=" + longLine + '\n';
  QCOMPARE(findIniValue(withLongLine, "a", "k"), "1"_ba);
  QCOMPARE(findIniValue(withLongLine, "a", "long"), longLine);

  QByteArray manySections;
  for (int i = 0; i < 10000; ++i)
    manySections += "[s" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + '\n';
  QCOMPARE(findIniValue(manySections, "s9999", "k"), "9999"_ba);
  QByteArray expected = manySections;
  expected.replace("k=9999\n", "k=last\n");
  QCOMPARE(withIniValue(manySections, "S9999", "K", "last"), expected);
  QCOMPARE(withIniValue(manySections, "new", "k", "v"), manySections + "[new]\nk=v\n");
}

// Whatever the bytes, a value written reads back, and a second write replaces the first wholly.
void TestIniFile::garbageFiles() {
  static constexpr char kAlphabet[] = "[]=; \t\r\nsecSECkeyKEY\0\xFF\xEF\xBB\xBF";
  QRandomGenerator random(20240501);
  for (int round = 0; round < 500; ++round) {
    QByteArray file(random.bounded(1, 400), Qt::Uninitialized);
    for (char& c : file) c = kAlphabet[random.bounded(int(sizeof kAlphabet))];

    const std::optional<QByteArray> before = findIniValue(file, "sec", "key");
    const QByteArray written = withIniValue(file, "sec", "key", "v");
    if (before)
      QCOMPARE(withIniValue(written, "sec", "key", *before),
               withIniValue(file, "sec", "key", *before));
    QCOMPARE(findIniValue(written, "sec", "key"), "v"_ba);
  }
}

void TestIniFile::readValue_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("maxBytes");
  QTest::addColumn<QString>("expected");

  const QByteArray head = "\xEF\xBB\xBF; state\r\n[Common]\r\n"_ba;
  QTest::newRow("missing section") << "[Another]\r\nTop=1\r\n"_ba << 99 << u"fallback"_s;
  QTest::newRow("missing key") << head + "Left=1\r\n" << 99 << u"fallback"_s;
  QTest::newRow("empty value is no fallback") << head + "Top=\r\n" << 99 << QString();
  QTest::newRow("99 bytes whole") << head + "Top=" + QByteArray(99, 'a') + "\r\n"
                                  << 99 << QString(99, u'a');
  QTest::newRow("100 bytes cut to 99") << head + "Top=" + QByteArray(100, 'a') + "\r\n"
                                       << 99 << QString(99, u'a');
  QTest::newRow("cut before a character it would split")
      << head + "Top=" + QByteArray(98, 'a') + u"中"_s.toUtf8() << 99 << QString(98, u'a');
  QTest::newRow("cut right after a whole character")
      << head + "Top=" + QByteArray(96, 'a') + u"中文"_s.toUtf8() << 99
      << QString(96, u'a') + u"中"_s;
  QTest::newRow("surrogate pair stays whole")
      << head + "Top=" + QByteArray(97, 'a') + u"😀"_s.toUtf8() << 99 << QString(97, u'a');
  QTest::newRow("smaller limit") << head + "Top=" + u"中文路径"_s.toUtf8() << 7 << u"中文"_s;
  QTest::newRow("quotes and blanks do not count towards the limit")
      << head + "Top = \"" + QByteArray(99, 'a') + "\" \r\n"
      << 99 << QString(99, u'a');
  QTest::newRow("CR line endings") << "[Common]\rLeft=2\rTop = '1'\r"_ba << 99 << u"1"_s;
}

void TestIniFile::readValue() {
  QFETCH(QByteArray, file);
  QFETCH(int, maxBytes);
  QFETCH(QString, expected);

  QVERIFY(writeBytes(m_path, file));
  QCOMPARE(readIniValue(m_path, u"common", u"top", u"fallback"_s, maxBytes), expected);
}

void TestIniFile::gbkLocale_data() {
  QTest::addColumn<int>("maxBytes");
  QTest::addColumn<QString>("expected");
  QTest::newRow("whole") << 8 << u"中文路径"_s;
  QTest::newRow("cut before a split character") << 5 << u"中文"_s;
  QTest::newRow("cut after a whole character") << 6 << u"中文路"_s;
}

// Under a GBK locale the file holds GBK, and the cut counts GBK bytes.
void TestIniFile::gbkLocale() {
  QFETCH(int, maxBytes);
  QFETCH(QString, expected);

  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "zh_CN.GBK") == nullptr)
    QSKIP("The zh_CN.GBK locale is not installed here.");
  const bool written = writeIniValue(m_path, u"Common", u"Path", u"中文路径"_s);
  const QString read = readIniValue(m_path, u"Common", u"Path", u"fallback"_s, maxBytes);
  std::setlocale(LC_CTYPE, saved.c_str());

  QVERIFY(written);
  QCOMPARE(readBytes(m_path), "[Common]\nPath=\xD6\xD0\xCE\xC4\xC2\xB7\xBE\xB6\n"_ba);
  QCOMPARE(read, expected);
}

// The value is written as given; it reads back the same unless blanks or quotes wrap it.
void TestIniFile::writeThenRead_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("read");
  QTest::newRow("Chinese path") << u"D:\\图片\\中文路径\\色卡 1.txt"_s
                                << u"D:\\图片\\中文路径\\色卡 1.txt"_s;
  QTest::newRow("blanks at both ends") << u"  padded\t"_s << u"padded"_s;
  QTest::newRow("path with a leading blank") << u" /home/u/a b.txt"_s << u"/home/u/a b.txt"_s;
  QTest::newRow("quoted") << u"'q'"_s << u"q"_s;
  QTest::newRow("ini punctuation") << u"[x]=y;z"_s << u"[x]=y;z"_s;
  QTest::newRow("empty") << QString() << QString();
}

void TestIniFile::writeThenRead() {
  QFETCH(QString, value);
  QFETCH(QString, read);

  QVERIFY(writeBytes(m_path, "[Common]\nTop=old\nLeft=2\n"_ba));
  QVERIFY(writeIniValue(m_path, u"Common", u"Top", value));
  QCOMPARE(readIniValue(m_path, u"common", u"top", u"fallback"_s), read);
  QCOMPARE(readBytes(m_path), "[Common]\nTop="_ba + value.toUtf8() + "\nLeft=2\n");
}

void TestIniFile::writeCreatesMissingFile() {
  QVERIFY(!QFile::exists(m_path));
  QVERIFY(writeIniValue(m_path, u"Common", u"Top", u"1"_s));
  QCOMPARE(readBytes(m_path), "[Common]\nTop=1\n"_ba);
}

void TestIniFile::writeKeepsOtherBytesOnDisk() {
  const QByteArray before = "\xEF\xBB\xBF;\xC3(\r\n[Common]\r\nTop =1\r\nName=\xFF\0\xFE\r\n"_ba;
  QVERIFY(writeBytes(m_path, before));
  QVERIFY(writeIniValue(m_path, u"common", u"top", u"250"_s));
  QByteArray expected = before;
  expected.replace("Top =1", "Top =250");
  QCOMPARE(readBytes(m_path), expected);
}

void TestIniFile::writeFailsOnReadOnlyFile() {
  const QByteArray before = "[Common]\nTop=1\n"_ba;
  QVERIFY(writeBytes(m_path, before));
  QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  if (QFileInfo(m_path).isWritable()) QSKIP("Running with privileges that write read-only files.");

  QVERIFY(!writeIniValue(m_path, u"Common", u"Top", u"2"_s));
  QVERIFY(!writeIniValue(m_path, u"Another", u"Top", u"2"_s));
  QCOMPARE(readBytes(m_path), before);
}

void TestIniFile::directoryPath() {
  QVERIFY(QDir().mkpath(m_path));
  QCOMPARE(readIniValue(m_path, u"Common", u"Top", u"fallback"_s), u"fallback"_s);
  QVERIFY(!writeIniValue(m_path, u"Common", u"Top", u"1"_s));
  QVERIFY(QFileInfo(m_path).isDir());
  QDir(m_path).removeRecursively();
}

void TestIniFile::writeFailsWithoutFolder() {
  const QString path = m_dir.filePath(u"no such folder/setting.ini"_s);
  QVERIFY(!writeIniValue(path, u"Common", u"Top", u"1"_s));
  QVERIFY(!QFileInfo::exists(path));
}

void TestIniFile::writeThroughSymlink() {
  const QString target = m_dir.filePath(u"symlink target.ini"_s);
  QVERIFY(writeBytes(target, "[Common]\nTop=1\n"_ba));
  QVERIFY(QFile::link(target, m_path));

  QVERIFY(writeIniValue(m_path, u"Common", u"Top", u"2"_s));
  QVERIFY(QFileInfo(m_path).isSymLink());
  QCOMPARE(readBytes(target), "[Common]\nTop=2\n"_ba);
  QCOMPARE(readIniValue(m_path, u"Common", u"Top", u"fallback"_s), u"2"_s);
}

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
