#include "platform/sway/SwayPlacement.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <cerrno>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView kMagic = "i3-ipc";
static_assert(sway::kIpcHeaderSize == kMagic.size() + 2 * qsizetype(sizeof(quint32)));
// A tree of many windows is a few hundred KiB; a reply beyond this is no reply of sway's.
constexpr quint32 kLargestReply = 64U << 20;
constexpr std::chrono::milliseconds kExchangeTimeout{300};
constexpr std::chrono::milliseconds kRetryInterval{20};
constexpr qint64 kGiveUpMs = 2000;

// The socket's file descriptor, closed at the end of the scope.
class Socket {
 public:
  Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  [[nodiscard]] int fd() const { return m_fd; }

 private:
  int m_fd;
};

using Clock = std::chrono::steady_clock;

// Waits for the events until the deadline; false when it passes first or the socket fails.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd one{fd, events, 0};
    const int ready = ::poll(&one, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 && (one.revents & events);
  }
}

bool sendAll(int fd, const QByteArray& bytes, Clock::time_point deadline) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    if (!waitFor(fd, POLLOUT, deadline)) return false;
    const ssize_t n =
        ::send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

bool receiveAll(int fd, char* into, qsizetype size, Clock::time_point deadline) {
  qsizetype got = 0;
  while (got < size) {
    if (!waitFor(fd, POLLIN, deadline)) return false;
    const ssize_t n = ::recv(fd, into + got, std::size_t(size - got), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    got += n;
  }
  return true;
}

void collectWindow(const QJsonObject& node, qint64 pid, const QString& title,
                   std::optional<qint64>& found) {
  if (found) return;
  if (node.value(u"pid"_s).toInteger(-1) == pid && node.value(u"name"_s).toString() == title &&
      node.contains(u"id"_s)) {
    found = node.value(u"id"_s).toInteger();
    return;
  }
  for (const auto* children : {u"nodes", u"floating_nodes"})
    for (const QJsonValue child : node.value(QString::fromUtf16(children)).toArray())
      collectWindow(child.toObject(), pid, title, found);
}

}  // namespace

namespace sway {

QByteArray ipcMessage(quint32 type, const QByteArray& payload) {
  QByteArray message(kMagic.data(), kMagic.size());
  const auto length = quint32(payload.size());
  message.append(reinterpret_cast<const char*>(&length), sizeof length);
  message.append(reinterpret_cast<const char*>(&type), sizeof type);
  return message + payload;
}

std::optional<IpcHeader> ipcHeader(QByteArrayView bytes) {
  if (bytes.size() != kIpcHeaderSize || !bytes.startsWith(kMagic)) return std::nullopt;
  IpcHeader header;
  std::memcpy(&header.length, bytes.data() + kMagic.size(), sizeof header.length);
  std::memcpy(&header.type, bytes.data() + kMagic.size() + sizeof header.length,
              sizeof header.type);
  return header;
}

std::optional<QByteArray> ipcRequest(const QString& socket, quint32 type, const QByteArray& payload,
                                     std::chrono::milliseconds timeout) {
  const QByteArray path = socket.toLocal8Bit();
  sockaddr_un address{};
  if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
  const Socket connection;
  if (connection.fd() < 0 ||
      ::connect(connection.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0)
    return std::nullopt;
  // The desktop's socket is the user's own: a listener of another user's is not asked.
  ucred peer{};
  socklen_t peerSize = sizeof peer;
  if (::getsockopt(connection.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) < 0 ||
      peer.uid != ::getuid())
    return std::nullopt;
  const Clock::time_point deadline = Clock::now() + timeout;
  if (!sendAll(connection.fd(), ipcMessage(type, payload), deadline)) return std::nullopt;
  QByteArray bytes(kIpcHeaderSize, Qt::Uninitialized);
  if (!receiveAll(connection.fd(), bytes.data(), bytes.size(), deadline)) return std::nullopt;
  const std::optional<IpcHeader> header = ipcHeader(bytes);
  if (!header || header->type != type || header->length > kLargestReply) return std::nullopt;
  QByteArray reply(qsizetype(header->length), Qt::Uninitialized);
  if (!receiveAll(connection.fd(), reply.data(), reply.size(), deadline)) return std::nullopt;
  return reply;
}

std::optional<qint64> windowId(const QJsonObject& tree, qint64 pid, const QString& title) {
  std::optional<qint64> found;
  collectWindow(tree, pid, title, found);
  return found;
}

}  // namespace sway

SwayPlacement::SwayPlacement(QString socket) : m_socket(std::move(socket)) {
  m_retry.setInterval(kRetryInterval);
  connect(&m_retry, &QTimer::timeout, this, &SwayPlacement::placeMapped);
}

bool SwayPlacement::place(QWindow& window, QPoint at) {
  if (m_socket.isEmpty()) return false;
  m_pending.push_back({&window, at});
  m_since.start();
  m_retry.start();
  placeMapped();
  return true;
}

// sway knows a window once its first frame is on the desktop, a little after its show.
void SwayPlacement::placeMapped() {
  std::erase_if(m_pending, [](const Pending& pending) { return !pending.window; });
  if (m_pending.empty()) return m_retry.stop();
  const std::optional<QByteArray> reply =
      sway::ipcRequest(m_socket, sway::kGetTree, {}, kExchangeTimeout);
  const QJsonObject tree = reply ? QJsonDocument::fromJson(*reply).object() : QJsonObject();
  const qint64 pid = QCoreApplication::applicationPid();
  std::erase_if(m_pending, [&](const Pending& pending) {
    const std::optional<qint64> id = sway::windowId(tree, pid, pending.window->title());
    if (!id) return false;
    const QByteArray command = u"[con_id=%1] move absolute position %2 %3"_s.arg(*id)
                                   .arg(pending.at.x())
                                   .arg(pending.at.y())
                                   .toUtf8();
    const std::optional<QByteArray> done =
        sway::ipcRequest(m_socket, sway::kRunCommand, command, kExchangeTimeout);
    // One result for the one command.
    if (!done || !QJsonDocument::fromJson(*done).array().at(0)[u"success"_s].toBool())
      qWarning("sway does not move the window \"%s\"", qPrintable(pending.window->title()));
    return true;
  });
  if (m_pending.empty()) return m_retry.stop();
  if (m_since.elapsed() > kGiveUpMs) {
    for (const Pending& pending : m_pending)
      qWarning("sway does not show the window \"%s\" to be placed",
               qPrintable(pending.window->title()));
    m_pending.clear();
    m_retry.stop();
  }
}
