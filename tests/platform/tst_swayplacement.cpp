// Windows put in place through sway's IPC, against a fake sway on a socket of the test's own that
// answers from a thread, as sway answers while the program's thread waits: the tree that tells a
// window of this process by its title, the command that moves it, and a sway that does not
// answer or answers wrongly, which costs a bounded wait and never a placement.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/sway/SwayPlacement.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// sway's tree, cut to what matters: an output, a workspace, tiled and floating windows.
QJsonObject treeWith(qint64 pid, const QString& title, qint64 id) {
  const QString text =
      uR"({"id": 1, "type": "root", "nodes": [
      {"id": 3, "type": "output", "name": "HEADLESS-1", "nodes": [
        {"id": 4, "type": "workspace", "name": "1", "nodes": [
          {"id": 5, "type": "con", "name": "%2", "pid": 1}],
         "floating_nodes": [
          {"id": 6, "type": "floating_con", "name": "other", "pid": %1},
          {"id": %3, "type": "floating_con", "name": "%2", "pid": %1}]}]}]})"_s.arg(pid)
          .arg(title)
          .arg(id);
  return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A sway of the test's: answers each message with what the reply function gives (type, payload),
// or with nothing when it gives no type. Keeps the messages it was sent.
class FakeSway {
 public:
  struct Reply {
    std::optional<quint32> type;
    QByteArray payload;
  };
  using Replies = std::function<Reply(quint32 type, const QByteArray& payload)>;

  explicit FakeSway(Replies replies) : m_replies(std::move(replies)) {
    m_path = m_dir.filePath(u"sway-ipc.sock"_s);
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = m_path.toLocal8Bit();
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    m_listening =
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_listener, 8) == 0;
    m_thread = std::thread([this] { serve(); });
  }
  ~FakeSway() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
  }
  FakeSway(const FakeSway&) = delete;
  FakeSway& operator=(const FakeSway&) = delete;

  [[nodiscard]] bool listening() const { return m_listening; }
  [[nodiscard]] QString path() const { return m_path; }
  [[nodiscard]] QList<std::pair<quint32, QByteArray>> received() {
    const std::lock_guard lock(m_mutex);
    return m_received;
  }

 private:
  void serve() {
    while (!m_stop) {
      pollfd one{m_listener, POLLIN, 0};
      if (::poll(&one, 1, 20) <= 0) continue;
      const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      char head[sway::kIpcHeaderSize];
      const std::optional<sway::IpcHeader> header =
          ::recv(client, head, sizeof head, MSG_WAITALL) == sizeof head
              ? sway::ipcHeader(QByteArrayView(head, sizeof head))
              : std::nullopt;
      if (header) {
        const auto [length, type] = *header;
        QByteArray payload(qsizetype(length), '\0');
        if (length == 0 || ::recv(client, payload.data(), length, MSG_WAITALL) == ssize_t(length)) {
          {
            const std::lock_guard lock(m_mutex);
            m_received.append({type, payload});
          }
          const Reply reply = m_replies(type, payload);
          if (reply.type) {
            const QByteArray bytes = sway::ipcMessage(*reply.type, reply.payload);
            (void)::send(client, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL);
          } else {
            // Holds the connection without a word until the client gives up.
            pollfd hung{client, POLLIN, 0};
            while (!m_stop && ::poll(&hung, 1, 20) == 0) {
            }
          }
        }
      }
      ::close(client);
    }
  }

  QTemporaryDir m_dir;
  QString m_path;
  int m_listener = -1;
  bool m_listening = false;
  Replies m_replies;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  QList<std::pair<quint32, QByteArray>> m_received;
  std::thread m_thread;
};

const QByteArray kSucceeded = R"([{"success": true}])";

}  // namespace

class TestSwayPlacement : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void findsTheProcessWindowByTitle();
  void exchangesOneMessage();
  void unansweredOrWrongRepliesFail_data();
  void unansweredOrWrongRepliesFail();
  void movesTheWindowOnceSwayShowsIt();
  void givesUpOnAWindowSwayNeverShows();
};

void TestSwayPlacement::findsTheProcessWindowByTitle() {
  const QJsonObject tree = treeWith(4242, u"Tintora 2"_s, 17);
  QCOMPARE(sway::windowId(tree, 4242, u"Tintora 2"_s), std::optional<qint64>(17));
  // The same title of another process's, tiled, is not it; nor another title of this one's.
  QCOMPARE(sway::windowId(tree, 1, u"Tintora 2"_s), std::optional<qint64>(5));
  QCOMPARE(sway::windowId(tree, 4242, u"Tintora 1"_s), std::nullopt);
  QCOMPARE(sway::windowId(QJsonObject(), 4242, u"Tintora 2"_s), std::nullopt);
}

void TestSwayPlacement::exchangesOneMessage() {
  FakeSway fake([](quint32 type, const QByteArray& payload) {
    return FakeSway::Reply{type, "echo:" + payload};
  });
  QVERIFY(fake.listening());
  const std::optional<QByteArray> reply =
      sway::ipcRequest(fake.path(), sway::kRunCommand, "nop", 300ms);
  QCOMPARE(reply, std::optional<QByteArray>("echo:nop"));
  QCOMPARE(fake.received().size(), 1);
  QCOMPARE(fake.received()[0], std::pair(sway::kRunCommand, QByteArray("nop")));
}

void TestSwayPlacement::unansweredOrWrongRepliesFail_data() {
  QTest::addColumn<bool>("answers");
  QTest::addColumn<quint32>("replyType");
  QTest::newRow("no answer") << false << 0U;
  QTest::newRow("a reply of another type") << true << sway::kGetTree;
}

void TestSwayPlacement::unansweredOrWrongRepliesFail() {
  QFETCH(bool, answers);
  QFETCH(quint32, replyType);
  FakeSway fake([&](quint32, const QByteArray&) {
    return FakeSway::Reply{answers ? std::optional(replyType) : std::nullopt, kSucceeded};
  });
  QVERIFY(fake.listening());
  QElapsedTimer timer;
  timer.start();
  QCOMPARE(sway::ipcRequest(fake.path(), sway::kRunCommand, "nop", 200ms), std::nullopt);
  QVERIFY2(timer.elapsed() < 1000, "the wait is not bounded");
  // No sway at all.
  QCOMPARE(sway::ipcRequest(fake.path() + u".gone"_s, sway::kRunCommand, "nop", 200ms),
           std::nullopt);
}

// The window shows in sway's tree only at the third look, as a window maps a little after its
// show; it is then moved to its place by its id, and sway is asked nothing more.
void TestSwayPlacement::movesTheWindowOnceSwayShowsIt() {
  QWindow window;
  window.setTitle(u"Tintora 屏幕取色 2"_s);
  std::atomic<int> looks{0};
  const qint64 pid = QCoreApplication::applicationPid();
  FakeSway fake([&](quint32 type, const QByteArray&) {
    if (type != sway::kGetTree) return FakeSway::Reply{type, kSucceeded};
    const bool shown = ++looks >= 3;
    const QJsonObject tree = treeWith(pid, shown ? window.title() : u"not yet"_s, 23);
    return FakeSway::Reply{type, QJsonDocument(tree).toJson()};
  });
  QVERIFY(fake.listening());
  SwayPlacement placement(fake.path());
  QVERIFY(placement.place(window, QPoint(1280, 0)));
  QTRY_COMPARE(fake.received().size(), 4);
  QTest::qWait(100);
  const auto received = fake.received();
  QCOMPARE(received.size(), 4);
  QCOMPARE(received[3],
           std::pair(sway::kRunCommand, QByteArray("[con_id=23] move absolute position 1280 0")));
  QCOMPARE(SwayPlacement(QString()).place(window, QPoint()), false);
}

void TestSwayPlacement::givesUpOnAWindowSwayNeverShows() {
  QWindow window;
  window.setTitle(u"never"_s);
  FakeSway fake([](quint32 type, const QByteArray&) {
    return FakeSway::Reply{type, QJsonDocument(treeWith(1, u"other"_s, 9)).toJson()};
  });
  QVERIFY(fake.listening());
  SwayPlacement placement(fake.path());
  QTest::ignoreMessage(QtWarningMsg, "sway does not show the window \"never\" to be placed");
  static std::atomic<bool> gaveUp = false;
  static QtMessageHandler previous = nullptr;
  gaveUp = false;
  previous = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& where, const QString& text) {
        if (text.startsWith(u"sway does not show the window"_s)) gaveUp = true;
        previous(type, where, text);  // QtTest's, which expects the warning
      });
  const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
  QVERIFY(placement.place(window, QPoint(10, 10)));
  QTRY_VERIFY_WITH_TIMEOUT(gaveUp.load(), 10000);
  const qsizetype asked = fake.received().size();
  QVERIFY(asked > 1);
  QTest::qWait(100);
  QCOMPARE(fake.received().size(), asked);
  for (const auto& [type, payload] : fake.received()) QCOMPARE(type, sway::kGetTree);
}

QTEST_MAIN(TestSwayPlacement)
#include "tst_swayplacement.moc"
