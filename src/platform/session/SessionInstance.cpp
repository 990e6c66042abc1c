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
constexpr qint64 kLongestRequest = 256;   // a request is one short word; more is not ours
constexpr qsizetype kLongestToken = 256;  // mutter's are 36 characters, KWin's and X11's fewer
const char kTokenVariable[] = "XDG_ACTIVATION_TOKEN";

// Tells the instance of a request, with the start's token in the environment while it is heard
// (see Instance::asked); the environment is as before afterwards, so that the token serves this
// activation only and no program started later inherits it.
void tell(Instance& instance, const QString& request, const QString& activationToken) {
  if (request.size() > kLongestRequest) return;
  if (!isFitActivationToken(activationToken)) {
    Q_EMIT instance.asked(request);
    return;
  }
  const bool had = qEnvironmentVariableIsSet(kTokenVariable);
  const QByteArray before = qgetenv(kTokenVariable);
  qputenv(kTokenVariable, activationToken.toLatin1());
  Q_EMIT instance.asked(request);
  if (had)
    qputenv(kTokenVariable, before);
  else
    qunsetenv(kTokenVariable);
}

class BusInstance : public Instance {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.tintora.Instance")

 public Q_SLOTS:
  // The session bus is the user's own: any client of it may ask what a start of the program may.
  Q_SCRIPTABLE void Ask(const QString& request, const QString& activationToken) {
    tell(*this, request, activationToken);
  }
  // As a start from before tokens were passed on asks.
  Q_SCRIPTABLE void Ask(const QString& request) { tell(*this, request, {}); }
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
        if (peer->bytesAvailable() > kLongestRequest + 1 + kLongestToken)
          peer->disconnectFromServer();
        return;
      }
      // The request, then the token after a space where the start had one.
      const QString line =
          QString::fromUtf8(peer->readLine(kLongestRequest + 1 + kLongestToken + 1)).trimmed();
      peer->write("ok\n");
      peer->disconnectFromServer();
      tell(*this, line.section(u' ', 0, 0), line.section(u' ', 1));
    });
  }

  QLockFile m_lock;
  QLocalServer m_server;
};

bool handOver(const QString& socket, const QString& request, const QString& activationToken) {
  QLocalSocket peer;
  peer.connectToServer(socket);
  if (!peer.waitForConnected(static_cast<int>(kAnswerWait.count()))) return false;
  QByteArray line = request.toUtf8();
  if (isFitActivationToken(activationToken)) line += ' ' + activationToken.toLatin1();
  peer.write(line + '\n');
  if (!peer.waitForBytesWritten(static_cast<int>(kAnswerWait.count()))) return false;
  while (!peer.canReadLine())
    if (!peer.waitForReadyRead(static_cast<int>(kAnswerWait.count()))) return false;
  return peer.readLine(8) == "ok\n";
}

}  // namespace

std::unique_ptr<Instance> claimOnBus(const QDBusConnection& bus, const QString& name,
                                     const QString& request, const QString& activationToken) {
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
  ask << request << (isFitActivationToken(activationToken) ? activationToken : QString());
  ask.setAutoStartService(false);
  QDBusMessage answer = connection.call(ask, QDBus::Block, static_cast<int>(kAnswerWait.count()));
  // An instance from before tokens were passed on knows the request alone.
  if (answer.type() == QDBusMessage::ErrorMessage &&
      answer.errorName() == u"org.freedesktop.DBus.Error.UnknownMethod"_s) {
    ask.setArguments({request});
    answer = connection.call(ask, QDBus::Block, static_cast<int>(kAnswerWait.count()));
  }
  if (answer.type() == QDBusMessage::ReplyMessage) return nullptr;
  qWarning("tintora: the running instance did not answer (%s); this one runs on its own",
           qPrintable(answer.errorMessage()));
  return std::make_unique<Instance>();
}

std::unique_ptr<Instance> claimInFolder(const QString& folder, const QString& name,
                                        const QString& request, const QString& activationToken) {
  const QString base = folder + u'/' + name;
  auto instance = std::make_unique<SocketInstance>(base + u".lock"_s);
  if (instance->claim()) {
    instance->listen(base + u".socket"_s);
    return instance;
  }
  if (handOver(base + u".socket"_s, request, activationToken)) return nullptr;
  qWarning("tintora: the running instance did not answer; this one runs on its own");
  return std::make_unique<Instance>();
}

std::unique_ptr<Instance> claimSessionInstance(const QString& applicationId,
                                               const QString& request) {
  const QString token = qEnvironmentVariable(kTokenVariable);
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) return claimOnBus(bus, applicationId, request, token);
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) return std::make_unique<Instance>();
  return claimInFolder(runtime, applicationId + u'-' + displayName(), request, token);
}

bool isFitActivationToken(const QString& token) {
  if (token.isEmpty() || token.size() > kLongestToken) return false;
  for (const QChar c : token)
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) return false;
  return true;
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
