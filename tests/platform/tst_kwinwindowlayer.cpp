// The main window's return from a pick through KWin's scripting, against the fake KWin on a
// private session bus for each case: the window minimises for the pick; on its return a script
// that names this process's pid is loaded from a private file, run, tells back and is unloaded,
// and its file is gone. A KWin that refuses the script, fails it, offers no scripting, is not
// there, never tells back or finds no window leaves the window shown normally, the script
// unloaded where it was loaded. A window that closed is not brought back; another peer's answer
// counts for nothing, a restarted KWin's does.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "KwinTestBus.h"
#include "platform/kwin/KwinWindowLayer.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kAnswerWaitMs = 10000;
// What a script that never tells back is given, in these tests: long enough for a loaded
// machine's fake to tell back in the other cases.
constexpr auto kScriptTimeout = 3000ms;

// The return script's "done, and the window is back" for this process's first return, in the
// script's own words, sent to the program on connection.
QDBusMessage scriptDone(const QDBusConnection& connection) {
  QDBusMessage answer = QDBusMessage::createMethodCall(
      connection.baseService(), u"/io/github/tintora/tintora/KwinReturn"_s,
      u"io.github.tintora.tintora.KwinReturn"_s, u"done"_s);
  answer << u"tintora-return-%1-1"_s.arg(QCoreApplication::applicationPid()) << true;
  return answer;
}

// A window shown, and the layer that takes it out of the way for a pick and back, its returns
// heard.
struct LayerAndWindow {
  explicit LayerAndWindow(const QDBusConnection& bus)
      : layer{bus}, returned(&layer, &KwinWindowLayer::returned) {
    layer.setTimeout(kScriptTimeout);
    window.show();
  }
  KwinWindowLayer layer;
  QSignalSpy returned;
  QWidget window;
};

}  // namespace

class TestKwinWindowLayer : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();
  void returns_data();
  void returns();
  void closedWindowStaysAway();
  void otherSendersIgnored();
  void kwinsNameTaken();
  void heardAfterKwinRestarts();

 private:
  [[nodiscard]] QStringList logLines() const { return m_bus.logLines(u"kwin.log"_s); }
  void syncWithKwin() const { m_bus.syncWithKwin(); }

  KwinTestBus m_bus;
  QString m_runtime;  // XDG_RUNTIME_DIR while the case runs, where the scripts' folders go
  QByteArray m_oldRuntime;
  int m_case = 0;
};

void TestKwinWindowLayer::init() {
  QVERIFY2(m_bus.open(++m_case), "dbus-daemon (package dbus-daemon) is needed");
  m_runtime = m_bus.filePath(u"runtime"_s);
  QVERIFY(QDir().mkpath(m_runtime));
  m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
}

void TestKwinWindowLayer::cleanup() {
  qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
  m_bus.close();
}

void TestKwinWindowLayer::returns_data() {
  QTest::addColumn<bool>("kwin");
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("throughKwin");
  QTest::addColumn<QStringList>("calls");  // {file}, {name}, {pid}: the script's
  QTest::addColumn<QString>("reason");
  const QString pid = QString::number(QCoreApplication::applicationPid());
  const QStringList ran{u"loadScript {file} {name}"_s, u"run 0 mode=600 folder=700 pid={pid}"_s,
                        u"unloadScript {name}"_s};
  const QStringList loadOnly{u"loadScript {file} {name}"_s};
  QTest::newRow("through KWin, scripts at /<id>")
      << true << QStringList{u"--client"_s, pid} << true << ran << QString();
  QTest::newRow("through KWin, scripts at /Scripting/Script<id>")
      << true << QStringList{u"--client"_s, pid, u"--script-path"_s, u"scripting"_s} << true << ran
      << QString();
  QTest::newRow("refused") << true << QStringList{u"--client"_s, pid, u"--refuse-scripts"_s}
                           << false << loadOnly << u"KWin refused the script"_s;
  QTest::newRow("load fails") << true
                              << QStringList{u"--client"_s, pid, u"--script-error"_s,
                                             u"org.freedesktop.DBus.Error.AccessDenied"_s}
                              << false << loadOnly << u"KWin did not load the script: refused"_s;
  QTest::newRow("no scripting") << true << QStringList{u"--client"_s, pid, u"--no-scripting"_s}
                                << false << QStringList{} << u"KWin did not load the script"_s;
  QTest::newRow("no KWin") << false << QStringList{} << false << QStringList{}
                           << u"KWin did not load the script"_s;
  QTest::newRow("never tells back")
      << true << QStringList{u"--client"_s, pid, u"--silent-scripts"_s} << false << ran
      << u"KWin's script did not tell back within %1 ms"_s.arg(kScriptTimeout.count());
  QTest::newRow("no window of this process")
      << true << QStringList{u"--client"_s, u"1"_s} << false << ran
      << u"KWin's script found no minimised window of this process"_s;
}

void TestKwinWindowLayer::returns() {
  QFETCH(bool, kwin);
  QFETCH(QStringList, args);
  QFETCH(bool, throughKwin);
  QFETCH(QStringList, calls);
  QFETCH(QString, reason);
  if (kwin) QVERIFY(m_bus.startKwin(args));
  LayerAndWindow shown(m_bus.connection());
  auto& [layer, returned, window] = shown;
  layer.leaveForPick(window);
  QVERIFY(window.isMinimized());
  QVERIFY(window.isVisible());

  layer.returnFromPick(window);
  QTRY_VERIFY_WITH_TIMEOUT(!returned.isEmpty(), kAnswerWaitMs);
  QCOMPARE(returned.first().first().toBool(), throughKwin);
  QVERIFY2(layer.fallbackReason().startsWith(reason), qPrintable(layer.fallbackReason()));
  QCOMPARE(layer.fallbackReason().isEmpty(), reason.isEmpty());
  QVERIFY(window.isVisible());
  QVERIFY(!window.isMinimized());  // never lost: at worst the taskbar holds it

  if (kwin) syncWithKwin();  // past the unload, which is not waited for
  const QStringList lines = logLines();
  QCOMPARE(lines.size(), calls.size());
  if (!calls.isEmpty()) {
    const QStringList load = lines.first().split(u' ');
    QCOMPARE(load.size(), 3);
    // A file of its own in a private folder of the runtime folder (modes as KWin read them).
    QCOMPARE(QFileInfo(QFileInfo(load[1]).absolutePath()).absolutePath(), m_runtime);
    const QString name = u"tintora-return-%1-1"_s.arg(QCoreApplication::applicationPid());
    for (QString& call : calls)
      call.replace(u"{file}"_s, load[1])
          .replace(u"{name}"_s, name)
          .replace(u"{pid}"_s, QString::number(QCoreApplication::applicationPid()));
    QCOMPARE(lines, calls);
  }
  QCOMPARE(QDir(m_runtime).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
  QCOMPARE(returned.size(), 1);
}

// Returned while its close event runs: it is hidden right after, and nothing is loaded.
void TestKwinWindowLayer::closedWindowStaysAway() {
  const QString pid = QString::number(QCoreApplication::applicationPid());
  QVERIFY(m_bus.startKwin({u"--client"_s, pid}));
  KwinWindowLayer layer{m_bus.connection()};
  QSignalSpy returned(&layer, &KwinWindowLayer::returned);
  QWidget window;
  window.show();
  layer.leaveForPick(window);
  layer.returnFromPick(window);
  window.close();
  QCoreApplication::processEvents();
  syncWithKwin();
  QCOMPARE(logLines(), QStringList{});
  QCOMPARE(returned.size(), 0);
  QVERIFY(!window.isVisible());
}

// Only KWin runs the script: another peer's answer, in the script's own words while it runs,
// brings nothing back, and the return waits for KWin's.
void TestKwinWindowLayer::otherSendersIgnored() {
  const QString pid = QString::number(QCoreApplication::applicationPid());
  QVERIFY(m_bus.startKwin({u"--client"_s, pid, u"--silent-scripts"_s}));
  LayerAndWindow shown(m_bus.connection());
  auto& [layer, returned, window] = shown;
  layer.leaveForPick(window);
  layer.returnFromPick(window);
  QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 2, kAnswerWaitMs);  // loaded and run
  QDBusConnection intruder =
      QDBusConnection::connectToBus(m_bus.session().address(), u"intruder"_s);
  QVERIFY(intruder.isConnected());
  const QDBusMessage answer = scriptDone(m_bus.connection());
  // Answered, so it was heard.
  const QDBusPendingCall call = intruder.asyncCall(answer);
  QTRY_VERIFY_WITH_TIMEOUT(call.isFinished(), kAnswerWaitMs);
  QVERIFY2(!call.isError(), qPrintable(call.error().message()));
  QTRY_VERIFY_WITH_TIMEOUT(!returned.isEmpty(), kAnswerWaitMs);
  QCOMPARE(returned.first().first().toBool(), false);
  QVERIFY2(layer.fallbackReason().startsWith(u"KWin's script did not tell back"_s),
           qPrintable(layer.fallbackReason()));
  QDBusConnection::disconnectFromBus(u"intruder"_s);
}

// Another program that takes KWin's name while the script runs ends the return, and its answer in
// the script's own words brings nothing back: only the KWin that loaded the script speaks for it.
void TestKwinWindowLayer::kwinsNameTaken() {
  const QString pid = QString::number(QCoreApplication::applicationPid());
  QVERIFY(m_bus.startKwin({u"--client"_s, pid, u"--silent-scripts"_s, u"--replaceable"_s}));
  LayerAndWindow shown(m_bus.connection());
  auto& [layer, returned, window] = shown;
  layer.leaveForPick(window);
  layer.returnFromPick(window);
  QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 2, kAnswerWaitMs);  // loaded and run
  QDBusConnection thief = QDBusConnection::connectToBus(m_bus.session().address(), u"thief"_s);
  QVERIFY(thief.isConnected());
  QCOMPARE(
      thief.interface()
          ->registerService(u"org.kde.KWin"_s, QDBusConnectionInterface::ReplaceExistingService)
          .value(),
      QDBusConnectionInterface::ServiceRegistered);
  const QDBusMessage answer = scriptDone(m_bus.connection());
  thief.asyncCall(answer);
  QTRY_VERIFY_WITH_TIMEOUT(!returned.isEmpty(), kAnswerWaitMs);
  QCOMPARE(returned.first().first().toBool(), false);
  QVERIFY2(layer.fallbackReason() == u"another program took KWin's name"_s,
           qPrintable(layer.fallbackReason()));
  QDBusConnection::disconnectFromBus(u"thief"_s);
}

// A layer made before KWin restarted (it crashed, or was replaced on X11) hears the new KWin,
// whose connection has another name.
void TestKwinWindowLayer::heardAfterKwinRestarts() {
  const QString pid = QString::number(QCoreApplication::applicationPid());
  QVERIFY(m_bus.startKwin({u"--client"_s, pid}));
  LayerAndWindow shown(m_bus.connection());
  auto& [layer, returned, window] = shown;
  syncWithKwin();  // the bus has told the layer who KWin is
  m_bus.stopKwin();
  QVERIFY(m_bus.startKwin({u"--client"_s, pid}));
  layer.leaveForPick(window);
  layer.returnFromPick(window);
  QTRY_VERIFY_WITH_TIMEOUT(!returned.isEmpty(), kAnswerWaitMs);
  QVERIFY2(returned.first().first().toBool(), qPrintable(layer.fallbackReason()));
}

QTEST_MAIN(TestKwinWindowLayer)
#include "tst_kwinwindowlayer.moc"
