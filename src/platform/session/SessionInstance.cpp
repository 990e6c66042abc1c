#include "platform/session/SessionInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include "platform/Instance.h"

using namespace Qt::StringLiterals;

namespace session {
namespace {

const QString kPath = u"/io/github/tintora/Instance"_s;
const QString kInterface = u"io.github.tintora.Instance"_s;
constexpr qint64 kLongestRequest = 256;  // a request is one short word; more is not ours

class BusInstance : public Instance {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.tintora.Instance")

 public Q_SLOTS:
  // The session bus is the user's own: any client of it may ask what a start of the program may.
  Q_SCRIPTABLE void Ask(const QString& request) {
    if (request.size() <= kLongestRequest) Q_EMIT asked(request);
  }
};

class SocketInstance : public Instance {
 public:
  explicit SocketInstance(const QString& lock) : m_lock(lock) {
    // A lock is stale only when its process is gone, however old it is.
    m_lock.setStaleLockTime(0);
  }

  bool claim() { return m_lock.tryLock(0); }

  void listen(const QString& socket) {
    // Left by an instance that was killed: the lock, now ours, says no one listens there.
    QLocalServer::removeServer(socket);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socket))
      qWarning("tintora: cannot listen on %s: %s", qPrintable(socket),
               qPrintable(m_server.errorString()));
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* peer = m_server.nextPendingConnection()) hear(peer);
    });
  }

 private:
  void hear(QLocalSocket* peer) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // A peer that says nothing, or too much, is let go.
    QTimer::singleShot(kAnswerWait, peer, &QLocalSocket::disconnectFromServer);
    connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
      if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > kLongestRequest) peer->disconnectFromServer();
        return;
      }
      const QString request = QString::fromUtf8(peer->readLine(kLongestRequest + 1)).trimmed();
      peer->write("ok\n");
      peer->disconnectFromServer();
      Q_EMIT asked(request);
    });
  }

  QLockFile m_lock;
  QLocalServer m_server;
};

bool handOver(const QString& socket, const QString& request) {
  QLocalSocket peer;
  peer.connectToServer(socket);
  if (!peer.waitForConnected(static_cast<int>(kAnswerWait.count()))) return false;
  peer.write(request.toUtf8() + '\n');
  if (!peer.waitForBytesWritten(static_cast<int>(kAnswerWait.count()))) return false;
  while (!peer.canReadLine())
    if (!peer.waitForReadyRead(static_cast<int>(kAnswerWait.count()))) return false;
  return peer.readLine(8) == "ok\n";
}

}  // namespace

std::unique_ptr<Instance> claimOnBus(const QDBusConnection& bus, const QString& name,
                                     const QString& request) {
  QDBusConnection connection(bus);
  auto instance = std::make_unique<BusInstance>();
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed =
      connection.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                              QDBusConnectionInterface::DontAllowReplacement);
  if (claimed.isValid() && claimed.value() == QDBusConnectionInterface::ServiceRegistered) {
    connection.registerObject(kPath, instance.get(), QDBusConnection::ExportScriptableSlots);
    return instance;
  }
  QDBusMessage ask = QDBusMessage::createMethodCall(name, kPath, kInterface, u"Ask"_s);
  ask << request;
  ask.setAutoStartService(false);
  const QDBusMessage answer =
      connection.call(ask, QDBus::Block, static_cast<int>(kAnswerWait.count()));
  if (answer.type() == QDBusMessage::ReplyMessage) return nullptr;
  qWarning("tintora: the running instance did not answer (%s); this one runs on its own",
           qPrintable(answer.errorMessage()));
  return std::make_unique<Instance>();
}

std::unique_ptr<Instance> claimInFolder(const QString& folder, const QString& name,
                                        const QString& request) {
  const QString base = folder + u'/' + name;
  auto instance = std::make_unique<SocketInstance>(base + u".lock"_s);
  if (instance->claim()) {
    instance->listen(base + u".socket"_s);
    return instance;
  }
  if (handOver(base + u".socket"_s, request)) return nullptr;
  qWarning("tintora: the running instance did not answer; this one runs on its own");
  return std::make_unique<Instance>();
}

std::unique_ptr<Instance> claimSessionInstance(const QString& applicationId,
                                               const QString& request) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) return claimOnBus(bus, applicationId, request);
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) return std::make_unique<Instance>();
  return claimInFolder(runtime, applicationId + u'-' + displayName(), request);
}

QString displayName() {
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  // WAYLAND_DISPLAY may be a path; only its last part names the display.
  display = display.section(u'/', -1);
  for (QChar& c : display)
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'.' && c != u'_' && c != u'-')
      c = u'_';
  return display;
}

}  // namespace session

#include "SessionInstance.moc"
