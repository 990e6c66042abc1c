// The real program against hostile settings files and a kill in the middle of its close: it
// starts and closes whatever setting.ini holds, changes no byte of the file but its own keys,
// follows a symbolic link rather than replacing it, and a SIGKILL at any moment of the close
// (from the program's start, with its window up or a pick running) leaves the old file or the new
// one, whole.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>

#include "DesktopTest.h"
#include "Driver.h"
#include "platform/files/IniFile.h"

using namespace driver;

namespace {

QByteArray bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The old file with the program's own five keys set to what the new file holds for them: equal
// to the new file exactly when no other byte changed.
QByteArray onlyOwnKeysRewritten(const QByteArray& old, const QByteArray& now) {
  QByteArray expected = old;
  for (const char* key : {"R", "G", "B", "opp", "Top"})
    expected = withIniValue(expected, "common", key, findIniValue(now, "common", key).value_or(""));
  return expected;
}

bool startAndClose(Tintora& tintora) {
  const QString id = tintora.waitForWindow();
  if (id.isEmpty()) return false;
  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  return tintora.waitForExit() && tintora.endedNormally();
}

}  // namespace

class TestHostile : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void hostileSettings_data();
  void hostileSettings();
  void settingsThatAreNoFile();
  void killedDuringTheClose_data();
  void killedDuringTheClose();
  void terminatedWithADialogUp_data();
  void terminatedWithADialogUp();
};

void TestHostile::hostileSettings_data() {
  QTest::addColumn<QByteArray>("settings");
  QByteArray garbage(4096, '\0');
  QRandomGenerator noise(4096);  // the same garbage in every run
  for (char& c : garbage) c = static_cast<char>(noise.bounded(256));
  QByteArray sections;
  for (int i = 0; i < 10000; ++i) sections += "[s" + QByteArray::number(i) + "]\nk=v\n";
  QTest::newRow("binary garbage") << garbage;
  QTest::newRow("NUL bytes") << QByteArray(1024, '\0');
  QTest::newRow("invalid UTF-8") << "\xff\xfe[common]\nR=\xc3\x28\nG=\xe4\xb8\nB=7\n"_ba;
  QTest::newRow("1 MB line") << "[common]\nR=" + QByteArray(1 << 20, 'x') + "\nG=5\n";
  QTest::newRow("10,000 sections") << sections + "[common]\nG=5\n";
  QTest::newRow("values with word and number") << "[common]\nR=12abc\nopp=9e999\ntop=1\n"_ba;
}

void TestHostile::hostileSettings() {
  QFETCH(QByteArray, settings);
  Tintora tintora(settings);
  QVERIFY(startAndClose(tintora));
  const QByteArray now = tintora.settings();
  QVERIFY(findIniValue(now, "common", "Top").has_value());
  QCOMPARE(now, onlyOwnKeysRewritten(settings, now));
}

void TestHostile::settingsThatAreNoFile() {
  // A folder where the file should be: the program starts with the defaults and leaves it, and
  // says that nothing was saved, in a message for a close at the screen and on standard error
  // for SIGTERM.
  const auto makeFolder = [](const QString& dir) { QDir(dir).mkdir(u"setting.ini"_s); };
  Tintora folder(makeFolder);
  const QString id = folder.waitForWindow();
  QVERIFY(!id.isEmpty());
  run(u"wmctrl"_s, {u"-i"_s, u"-c"_s, id});
  QString message;
  QVERIFY2(QTest::qWaitFor(
               [&] {
                 for (const QString& window : waitForWindows(u"^Tintora$"_s))
                   if (window != id) message = window;
                 return !message.isEmpty();
               },
               20000),
           "no message that the settings were not saved");
  xdotool({u"windowactivate"_s, u"--sync"_s, message});
  xdotool({u"key"_s, u"Return"_s});
  QVERIFY(folder.waitForExit() && folder.endedNormally());
  QVERIFY(QFileInfo(folder.folder() + u"/setting.ini"_s).isDir());

  Tintora terminated(makeFolder);
  QVERIFY(!terminated.waitForWindow().isEmpty());
  terminated.terminate();
  QVERIFY(terminated.waitForExit() && terminated.endedNormally());
  const QString said = QString::fromUtf8(terminated.standardError());
  QVERIFY2(said.contains(
               u"无法保存设置文件“%1/setting.ini”：这是一个文件夹\n"_s.arg(terminated.folder())),
           qPrintable(said));

  // A link to a file elsewhere is followed: the target gets the keys, the link stays a link.
  QTemporaryDir elsewhere;
  const QString target = elsewhere.filePath(u"real.ini"_s);
  const QByteArray old = "; mine\n[common]\nR=9\n"_ba;
  {
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(old);
  }
  Tintora linked([&](const QString& dir) { QFile::link(target, dir + u"/setting.ini"_s); });
  QVERIFY(startAndClose(linked));
  QVERIFY(QFileInfo(linked.folder() + u"/setting.ini"_s).isSymLink());
  const QByteArray now = bytes(target);
  QCOMPARE(findIniValue(now, "common", "R").value_or(""), "9"_ba);
  QCOMPARE(now, onlyOwnKeysRewritten(old, now));
}

// The moments of the program's life that a SIGTERM lands in, each followed by a SIGKILL at every
// delay of the sweep, which spans the close sequence through the writing of the settings: the
// file is then the old one or the new one, whole.
void TestHostile::killedDuringTheClose_data() {
  QTest::addColumn<int>("startedMs");  // the SIGTERM this long after the start, or
  QTest::addColumn<bool>("windowUp");  // once the main window is up, or
  QTest::addColumn<bool>("picking");   // once the screen picker is up too
  QTest::newRow("program start") << 0 << false << false;
  QTest::newRow("starting, 100 ms") << 100 << false << false;
  QTest::newRow("starting, 250 ms") << 250 << false << false;
  QTest::newRow("window up") << 0 << true << false;
  QTest::newRow("pick running") << 0 << true << true;
}

void TestHostile::killedDuringTheClose() {
  QFETCH(int, startedMs);
  QFETCH(bool, windowUp);
  QFETCH(bool, picking);
  const QByteArray old = "[common]\nR=1\n"_ba;
  const QByteArray whole = "[common]\nR=1\nG=无相关项\nB=无相关项\nopp=0\nTop=0\n"_ba;
  int oldSeen = 0, newSeen = 0;
  // From at once to well past the close's write of setting.ini, denser around the write, which
  // comes a millisecond or so after the SIGTERM on an idle machine.
  for (const int killUs : {0, 150, 300, 500, 750, 1000, 1500, 2500, 5000, 20000}) {
    Tintora tintora(old);
    QVERIFY(QTest::qWaitFor([&] { return tintora.pid() > 0; }));
    if (startedMs > 0) QTest::qWait(startedMs);  // a moment of the sweep, not a wait for a state
    if (windowUp) {
      const QString id = tintora.waitForWindow();
      QVERIFY(!id.isEmpty());
      if (picking) {
        xdotool({u"windowactivate"_s, u"--sync"_s, id});
        xdotool({u"key"_s, u"ctrl+e"_s});
        QVERIFY(!waitForWindows(u"^屏幕取色"_s).isEmpty());
      }
    }
    const auto pid = static_cast<pid_t>(tintora.pid());
    ::kill(pid, SIGTERM);
    QThread::usleep(static_cast<unsigned long>(killUs));
    ::kill(pid, SIGKILL);
    QVERIFY(tintora.waitForExit());
    const QByteArray now = tintora.settings();
    // The picker shows its colour in the main window's fields, which the close saves.
    const bool saved = picking ? now == onlyOwnKeysRewritten(old, now) &&
                                     findIniValue(now, "common", "Top").has_value()
                               : now == whole;
    QVERIFY2(now == old || saved, qPrintable(u"%1 µs: "_s.arg(killUs) + QString::fromUtf8(now)));
    (now == old ? oldSeen : newSeen)++;
  }
  qInfo("%d old files, %d new files, none damaged", oldSeen, newSeen);
}

void TestHostile::terminatedWithADialogUp_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("notAPicture");  // typed into the open dialog, when not empty
  QTest::addColumn<QString>("pickerKey");    // sent to the screen picker, when not empty
  QTest::addColumn<QString>("dialogTitle");
  QTest::addColumn<int>("windowsWithTheTitle");  // the dialog's, and the main window's
  const QString none;
  QTest::newRow("picture open dialog") << u"ctrl+p"_s << none << none << u"^图片取色$"_s << 1;
  // The dialogs of the pickers belong to them, and the close closes the pickers under them.
  QTest::newRow("picture picker's message")
      << u"ctrl+p"_s << u"note.jpg"_s << none << u"^Tintora$"_s << 2;
  QTest::newRow("screen picker's Save As")
      << u"ctrl+e"_s << none << u"alt+s"_s << u"^Save As$"_s << 1;
  QTest::newRow("colour dialog") << u"ctrl+w"_s << none << none << u"^Tintora$"_s << 2;
}

void TestHostile::terminatedWithADialogUp() {
  QFETCH(QString, key);
  QFETCH(QString, notAPicture);
  QFETCH(QString, pickerKey);
  QFETCH(QString, dialogTitle);
  QFETCH(int, windowsWithTheTitle);
  Tintora tintora([&](const QString& dir) {
    QFile file(dir + u"/note.jpg"_s);
    if (file.open(QIODevice::WriteOnly)) file.write("no picture at all\n");
  });
  const QString id = tintora.waitForWindow();
  QVERIFY(!id.isEmpty());
  xdotool({u"windowactivate"_s, u"--sync"_s, id});
  xdotool({u"key"_s, key});
  if (!notAPicture.isEmpty()) {
    const QString dialog = waitForWindows(u"^图片取色$"_s).value(0);
    QVERIFY(!dialog.isEmpty());
    xdotool({u"windowactivate"_s, u"--sync"_s, dialog});
    xdotool({u"type"_s, u"--delay"_s, u"20"_s, tintora.folder() + u'/' + notAPicture});
    xdotool({u"key"_s, u"Return"_s});
  }
  if (!pickerKey.isEmpty()) {
    const QString picker = waitForWindows(u"^屏幕取色"_s).value(0);
    QVERIFY(!picker.isEmpty());
    xdotool({u"windowactivate"_s, u"--sync"_s, picker});
    xdotool({u"key"_s, pickerKey});
  }
  QTRY_COMPARE_WITH_TIMEOUT(waitForWindows(dialogTitle).size(), windowsWithTheTitle, 20000);

  tintora.terminate();
  QVERIFY(tintora.waitForExit());
  QVERIFY(tintora.endedNormally());
  QVERIFY(findIniValue(tintora.settings(), "common", "Top").has_value());  // the close saved
}

int main(int argc, char* argv[]) {
  return runOnPrivateDesktop<TestHostile>(argc, argv);
}

#include "tst_hostile.moc"
