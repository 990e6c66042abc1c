// The session's one instance, claimed in a folder: a lock left by a killed instance is no
// obstacle, an instance that does not answer is waited for a moment only, and the socket is
// named after the display. A later start, on a bus or through the folder, hands its request and
// its activation token over: the running instance hears the request with the token in
// XDG_ACTIVATION_TOKEN, where Qt's Wayland plugin takes it, and the variable is as before after.

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "PortalBus.h"
#include "platform/Instance.h"
#include "platform/session/SessionInstance.h"

using namespace Qt::StringLiterals;

class TestSessionInstance : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void staleLockIsNoObstacle();
  void silentInstanceIsNotWaitedFor();
  void handOverCarriesToken_data();
  void handOverCarriesToken();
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

void TestSessionInstance::handOverCarriesToken_data() {
  QTest::addColumn<bool>("onBus");
  QTest::addColumn<QString>("token");
  QTest::addColumn<QByteArray>("heard");  // XDG_ACTIVATION_TOKEN while the request is heard
  const QString mutters = u"5a8c1e1e-0b7f-4e0c-9a57-3c2b1d7e4f60"_s;
  for (const bool onBus : {true, false}) {
    const char* way = onBus ? "bus" : "folder";
    QTest::addRow("%s: the launcher's token", way) << onBus << mutters << mutters.toLatin1();
    QTest::addRow("%s: an X11 startup id", way)
        << onBus << u"gnome-shell/Tintora/2211-0-host_TIME52046"_s
        << "gnome-shell/Tintora/2211-0-host_TIME52046"_ba;
    // Unfit tokens are dropped; the request still goes through.
    QTest::addRow("%s: no token", way) << onBus << QString() << QByteArray("before");
    QTest::addRow("%s: a space", way) << onBus << u"a b"_s << QByteArray("before");
    QTest::addRow("%s: a line break", way) << onBus << u"a\nshow"_s << QByteArray("before");
    QTest::addRow("%s: not ASCII", way) << onBus << u"t\u00f6ken"_s << QByteArray("before");
    QTest::addRow("%s: too long", way) << onBus << QString(257, u'x') << QByteArray("before");
  }
}

void TestSessionInstance::handOverCarriesToken() {
  QFETCH(bool, onBus);
  QFETCH(QString, token);
  QFETCH(QByteArray, heard);
  QTemporaryDir folder;
  PortalBus bus;
  const QString name = u"io.github.tintora.test"_s;
  const QString socketName = u"app-_0"_s;
  // Named after the row, so that a row that fails leaves no connection to the next one.
  const QString firstName = u"first "_s + QLatin1String(QTest::currentDataTag());
  const QString secondName = u"second "_s + QLatin1String(QTest::currentDataTag());
  std::unique_ptr<Instance> first;
  if (onBus) {
    QVERIFY(bus.start(folder.path()));
    first = session::claimOnBus(QDBusConnection::connectToBus(bus.address(), firstName), name,
                                u"show"_s);
  } else {
    first = session::claimInFolder(folder.path(), socketName, u"show"_s);
  }
  QVERIFY(first);
  // The running instance's own variable, from its own start, which the hand-over leaves alone.
  qputenv("XDG_ACTIVATION_TOKEN", "before");
  QStringList requests;
  QByteArrayList tokens;
  connect(first.get(), &Instance::asked, this, [&](const QString& request) {
    requests << request;
    tokens << qgetenv("XDG_ACTIVATION_TOKEN");
  });

  // The later start blocks while it waits for the answer, which this thread's loop gives.
  std::unique_ptr<Instance> second;
  std::thread start([&] {
    if (onBus)
      second = session::claimOnBus(QDBusConnection::connectToBus(bus.address(), secondName), name,
                                   u"pick-screen"_s, token);
    else
      second = session::claimInFolder(folder.path(), socketName, u"pick-screen"_s, token);
  });
  QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, 10000);
  start.join();
  QVERIFY2(!second, "the later start runs on its own instead of handing over");
  QCOMPARE(requests.first(), u"pick-screen"_s);
  QCOMPARE(tokens.first(), heard);
  QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), "before"_ba);
  qunsetenv("XDG_ACTIVATION_TOKEN");
  if (onBus) {
    QDBusConnection::disconnectFromBus(firstName);
    QDBusConnection::disconnectFromBus(secondName);
  }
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
