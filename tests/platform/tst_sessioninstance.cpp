// The session's one instance, claimed in a folder: a lock left by a killed instance is no
// obstacle, an instance that does not answer is waited for a moment only, and the socket is
// named after the display.

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Instance.h"
#include "platform/session/SessionInstance.h"

using namespace Qt::StringLiterals;

class TestSessionInstance : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void staleLockIsNoObstacle();
  void silentInstanceIsNotWaitedFor();
  void displayName_data();
  void displayName();
};

void TestSessionInstance::staleLockIsNoObstacle() {
  QTemporaryDir folder;
  // As a killed instance leaves them: its lock naming a process that is gone, and its socket.
  QFile lock(folder.filePath(u"app-_0.lock"_s));
  QVERIFY(lock.open(QIODevice::WriteOnly));
  lock.write("2147483646\ntintora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();
  QFile socket(folder.filePath(u"app-_0.socket"_s));
  QVERIFY(socket.open(QIODevice::WriteOnly));
  socket.close();

  const std::unique_ptr<Instance> first =
      session::claimInFolder(folder.path(), u"app-_0"_s, u"show"_s);
  QVERIFY(first);
  // It holds the lock and listens where the killed one did.
  QLockFile held(folder.filePath(u"app-_0.lock"_s));
  QVERIFY(!held.tryLock(0));
  QLocalSocket peer;
  peer.connectToServer(folder.filePath(u"app-_0.socket"_s));
  QVERIFY2(peer.waitForConnected(1000), qPrintable(peer.errorString()));
}

void TestSessionInstance::silentInstanceIsNotWaitedFor() {
  QTemporaryDir folder;
  QLockFile lock(folder.filePath(u"app-_0.lock"_s));
  QVERIFY(lock.tryLock(0));
  QLocalServer silent;  // accepts, but never reads or answers
  QVERIFY(silent.listen(folder.filePath(u"app-_0.socket"_s)));
  QElapsedTimer clock;
  clock.start();
  const std::unique_ptr<Instance> alone =
      session::claimInFolder(folder.path(), u"app-_0"_s, u"show"_s);
  // Not handed over: this start runs on its own, a moment later.
  QVERIFY(alone);
  QVERIFY2(clock.elapsed() < 5 * session::kAnswerWait.count(),
           qPrintable(QString::number(clock.elapsed())));
}

void TestSessionInstance::displayName_data() {
  QTest::addColumn<QByteArray>("wayland");
  QTest::addColumn<QByteArray>("x11");
  QTest::addColumn<QString>("name");
  QTest::newRow("X11") << QByteArray() << ":1"_ba << u"_1"_s;
  QTest::newRow("X11 with a host and screen") << QByteArray() << "host:10.0"_ba << u"host_10.0"_s;
  QTest::newRow("Wayland first") << "wayland-1"_ba
                                 << ":0"_ba << u"wayland-1"_s;
  QTest::newRow("Wayland as a path")
      << "/run/user/1000/wayland-0"_ba << QByteArray() << u"wayland-0"_s;
  QTest::newRow("unfit characters") << QByteArray() << ":1 ;$(x)\xc3\xa9"_ba << u"_1____x__"_s;
}

void TestSessionInstance::displayName() {
  QFETCH(QByteArray, wayland);
  QFETCH(QByteArray, x11);
  QFETCH(QString, name);
  const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY"), oldX11 = qgetenv("DISPLAY");
  wayland.isNull() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", wayland);
  x11.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", x11);
  const QString shown = session::displayName();
  qputenv("WAYLAND_DISPLAY", oldWayland);
  qputenv("DISPLAY", oldX11);
  QCOMPARE(shown, name);
}

QTEST_GUILESS_MAIN(TestSessionInstance)
#include "tst_sessioninstance.moc"
