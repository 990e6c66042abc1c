// The screen cast's restore token file: what reads back as a token, and how it is written.

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/cast/CastToken.h"

using namespace Qt::StringLiterals;

class TestCastToken : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // A fresh folder for each case.
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }
  void read_data();
  void read();
  void writtenIsTheUsersAlone();
  void rewriteReplacesWhole();
  void malformedIsNotWritten_data();
  void malformedIsNotWritten();
  void dropped();
  void defaultPath_data();
  void defaultPath();

 private:
  [[nodiscard]] QString tokenPath() const {
    return m_dir->filePath(u"state/tintora/screencast-token"_s);
  }
  std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCastToken::read_data() {
  QTest::addColumn<QByteArray>("content");  // "<missing>" and "<folder>" make no file
  QTest::addColumn<QString>("token");
  QTest::newRow("missing") << QByteArray("<missing>") << QString();
  QTest::newRow("a folder, unreadable as a file") << QByteArray("<folder>") << QString();
  QTest::newRow("a uuid with its newline") << QByteArray("0b3e5a5c-8f0e-4c8e-b5d5-2b1f7e0c9d11\n")
                                           << u"0b3e5a5c-8f0e-4c8e-b5d5-2b1f7e0c9d11"_s;
  QTest::newRow("without a newline") << QByteArray("abc") << u"abc"_s;
  QTest::newRow("empty") << QByteArray("") << QString();
  QTest::newRow("two lines") << QByteArray("abc\ndef\n") << QString();
  QTest::newRow("a space") << QByteArray("abc def") << QString();
  QTest::newRow("a letter beyond ASCII") << QByteArray("abc\xc3\xa9") << QString();
  QTest::newRow("binary") << QByteArray("ab\0\xff", 4) << QString();
  QTest::newRow("too long") << QByteArray(257, 'a') << QString();
  QTest::newRow("longest") << QByteArray(256, 'a') << QString(256, u'a');
}

void TestCastToken::read() {
  QFETCH(QByteArray, content);
  QFETCH(QString, token);
  QVERIFY(QDir().mkpath(QFileInfo(tokenPath()).absolutePath()));
  if (content == "<folder>") {
    QVERIFY(QDir().mkpath(tokenPath()));
  } else if (content != "<missing>") {
    QFile file(tokenPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
  }
  QCOMPARE(readCastToken(tokenPath()), token);
}

void TestCastToken::writtenIsTheUsersAlone() {
  const mode_t previous = ::umask(0);  // the widest a careless session would leave
  const bool written = writeCastToken(tokenPath(), u"0b3e5a5c-8f0e"_s);
  ::umask(previous);
  QVERIFY(written);
  QCOMPARE(readCastToken(tokenPath()), u"0b3e5a5c-8f0e"_s);
  struct stat file {};
  QCOMPARE(::stat(QFile::encodeName(tokenPath()).constData(), &file), 0);
  QCOMPARE(file.st_mode & 07777, mode_t(0600));
  struct stat folder {};
  QCOMPARE(::stat(QFile::encodeName(QFileInfo(tokenPath()).absolutePath()).constData(), &folder),
           0);
  QCOMPARE(folder.st_mode & 07777, mode_t(0700));
}

void TestCastToken::rewriteReplacesWhole() {
  QVERIFY(writeCastToken(tokenPath(), QString(200, u'a')));
  QVERIFY(writeCastToken(tokenPath(), u"b"_s));
  QCOMPARE(readCastToken(tokenPath()), u"b"_s);
  // No temporary file is left beside it.
  QCOMPARE(QDir(QFileInfo(tokenPath()).absolutePath()).entryList(QDir::Files),
           QStringList{u"screencast-token"_s});
}

void TestCastToken::malformedIsNotWritten_data() {
  QTest::addColumn<QString>("token");
  QTest::newRow("empty") << QString();
  QTest::newRow("a newline") << u"abc\nrm"_s;
  QTest::newRow("too long") << QString(257, u'a');
}

void TestCastToken::malformedIsNotWritten() {
  QFETCH(QString, token);
  QVERIFY(writeCastToken(tokenPath(), u"kept"_s));
  QVERIFY(!writeCastToken(tokenPath(), token));
  QCOMPARE(readCastToken(tokenPath()), u"kept"_s);
}

void TestCastToken::dropped() {
  QVERIFY(writeCastToken(tokenPath(), u"abc"_s));
  dropCastToken(tokenPath());
  QVERIFY(!QFile::exists(tokenPath()));
  QCOMPARE(readCastToken(tokenPath()), QString());
}

void TestCastToken::defaultPath_data() {
  QTest::addColumn<QByteArray>("state");  // XDG_STATE_HOME; "<unset>" for none
  QTest::addColumn<QString>("expected");
  const QString home = QDir::homePath();
  QTest::newRow("set") << QByteArray("/var/state") << u"/var/state/tintora/screencast-token"_s;
  QTest::newRow("unset") << QByteArray("<unset>")
                         << home + u"/.local/state/tintora/screencast-token"_s;
  QTest::newRow("empty") << QByteArray("") << home + u"/.local/state/tintora/screencast-token"_s;
  QTest::newRow("relative, ignored")
      << QByteArray("state") << home + u"/.local/state/tintora/screencast-token"_s;
}

void TestCastToken::defaultPath() {
  QFETCH(QByteArray, state);
  QFETCH(QString, expected);
  if (state == "<unset>")
    qunsetenv("XDG_STATE_HOME");
  else
    qputenv("XDG_STATE_HOME", state);
  QCOMPARE(castTokenPath(), expected);
}

QTEST_GUILESS_MAIN(TestCastToken)
#include "tst_casttoken.moc"
