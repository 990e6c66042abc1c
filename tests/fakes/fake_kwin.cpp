// A stand-in for KWin's screenshot interface (org.kde.KWin.ScreenShot2 at
// /org/kde/KWin/ScreenShot2, on the name org.kde.KWin), for tests on a private session bus. Like
// KWin it answers CaptureWorkspace with the still's description first and then writes the raw
// pixels of a coded still into the pipe passed; the command line makes it refuse, lie about the
// still or write it short, long or never to the end. It prints "ready" once it owns its name.

#include <fcntl.h>
#include <unistd.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMutex>
#include <csignal>
#include <cstdio>
#include <thread>

#include "CodedStill.h"

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.kde.KWin"_s;
const QString kPath = u"/org/kde/KWin/ScreenShot2"_s;
const QString kInterface = u"org.kde.KWin.ScreenShot2"_s;

struct FakeOptions {
  QSize size{40, 30};
  QImage::Format format = QImage::Format_RGB32;
  int padding = 0;        // bytes past each row's pixels
  qint64 written = -1;    // bytes written before the pipe closes; all of them when negative
  qint64 extra = 0;       // bytes written past the still
  bool hold = false;      // the pipe is kept open after writing
  bool noReply = false;   // the call is never answered
  bool badReply = false;  // answered with a string, not a{sv}
  QString error;          // the call is answered with this error
  QVariantMap claims;     // results that lie
  QString log;
};

// The still's bytes as they go into the pipe: rows of the format, each padded.
QByteArray rawStill(const FakeOptions& options) {
  const QImage still = codedStill(options.size).convertToFormat(options.format);
  const qsizetype rowBytes = (still.width() * still.depth() + 7) / 8;
  QByteArray bytes;
  for (int y = 0; y < still.height(); ++y) {
    bytes.append(reinterpret_cast<const char*>(still.constScanLine(y)), rowBytes);
    bytes.append(options.padding, '\x5a');
  }
  return bytes;
}

// Writes in a thread of its own, blocking, as KWin's writer does; a pipe kept open stays open
// until the fake quits.
void writeInto(int fd, QByteArray bytes, bool hold) {
  std::thread([fd, bytes, hold] {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
      if (n <= 0) break;
      done += n;
    }
    if (!hold) ::close(fd);
  }).detach();
}

class FakeKwin : public QDBusVirtualObject {
 public:
  explicit FakeKwin(const FakeOptions& options) : m_options(options) {}

  QString introspect(const QString&) const override {
    return u"  <interface name=\"org.kde.KWin.ScreenShot2\">\n"
           "    <property name=\"Version\" type=\"u\" access=\"read\"/>\n"
           "    <method name=\"CaptureWorkspace\">\n"
           "      <arg name=\"options\" type=\"a{sv}\" direction=\"in\"/>\n"
           "      <arg name=\"pipe\" type=\"h\" direction=\"in\"/>\n"
           "      <arg name=\"results\" type=\"a{sv}\" direction=\"out\"/>\n"
           "    </method>\n  </interface>\n"_s;
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != kInterface || message.member() != u"CaptureWorkspace"_s)
      return false;
    if (message.signature() != u"a{sv}h"_s) {
      connection.send(message.createErrorReply(QDBusError::InvalidArgs, message.signature()));
      return true;
    }
    const auto options = qdbus_cast<QVariantMap>(message.arguments().at(0));
    QString line = message.member();
    for (auto it = options.cbegin(); it != options.cend(); ++it)
      line += u' ' + it.key() + u'=' + it.value().toString();
    log(line);

    if (!m_options.error.isEmpty()) {
      connection.send(message.createErrorReply(m_options.error, u"refused by the fake"_s));
      return true;
    }
    const int fd =
        ::fcntl(message.arguments().at(1).value<QDBusUnixFileDescriptor>().fileDescriptor(),
                F_DUPFD_CLOEXEC, 0);
    if (m_options.noReply) return true;  // and the pipe stays open
    if (m_options.badReply) {
      connection.send(message.createReply(u"a still"_s));
      ::close(fd);
      return true;
    }
    const QImage layout(m_options.size, m_options.format);
    QVariantMap results{
        {u"type"_s, u"raw"_s},
        {u"width"_s, quint32(m_options.size.width())},
        {u"height"_s, quint32(m_options.size.height())},
        {u"stride"_s, quint32((layout.width() * layout.depth() + 7) / 8 + m_options.padding)},
        {u"format"_s, quint32(m_options.format)},
        {u"scale"_s, 1.0},
    };
    results.insert(m_options.claims);
    connection.send(message.createReply(QVariant::fromValue(results)));

    QByteArray bytes = rawStill(m_options);
    bytes.append(m_options.extra, '\x7f');
    if (m_options.written >= 0) bytes.truncate(m_options.written);
    writeInto(fd, bytes, m_options.hold);
    return true;
  }

 private:
  void log(const QString& line) {
    if (m_options.log.isEmpty()) return;
    QMutexLocker locker(&m_mutex);
    QFile file(m_options.log);
    if (file.open(QIODevice::Append | QIODevice::Text)) file.write(line.toUtf8() + '\n');
  }

  FakeOptions m_options;
  QMutex m_mutex;
};

bool parseOptions(const QCoreApplication& app, FakeOptions& options, bool& noInterface) {
  QCommandLineParser parser;
  const QCommandLineOption size(u"size"_s, u"The coded still's size."_s, u"WxH"_s, u"40x30"_s);
  const QCommandLineOption format(u"format"_s, u"Its QImage format."_s, u"N"_s, u"4"_s);
  const QCommandLineOption padding(u"padding"_s, u"Bytes past each row."_s, u"N"_s, u"0"_s);
  const QCommandLineOption written(u"write"_s, u"Write only N bytes."_s, u"N"_s);
  const QCommandLineOption extra(u"extra"_s, u"Write N bytes past the still."_s, u"N"_s, u"0"_s);
  const QCommandLineOption hold(u"hold"_s, u"Keep the pipe open after writing."_s);
  const QCommandLineOption noReply(u"no-reply"_s, u"Never answer."_s);
  const QCommandLineOption badReply(u"bad-reply"_s, u"Answer with a string."_s);
  const QCommandLineOption error(u"error"_s, u"Answer with this error."_s, u"NAME"_s);
  const QCommandLineOption claim(u"claim"_s, u"A result that lies; s: for a string."_s,
                                 u"KEY=[s:]VALUE"_s);
  const QCommandLineOption none(u"no-interface"_s, u"Own the name, offer no interface."_s);
  const QCommandLineOption log(u"log"_s, u"Append a line per call."_s, u"FILE"_s);
  parser.addOptions(
      {size, format, padding, written, extra, hold, noReply, badReply, error, claim, none, log});
  parser.addHelpOption();
  parser.process(app);

  bool ok = true;
  const QStringList sides = parser.value(size).split(u'x');
  if (sides.size() == 2) options.size = QSize(sides[0].toInt(), sides[1].toInt());
  ok = ok && !options.size.isEmpty();
  options.format = QImage::Format(parser.value(format).toInt());
  ok = ok && !QImage(1, 1, options.format).isNull();
  options.padding = parser.value(padding).toInt();
  if (parser.isSet(written)) options.written = parser.value(written).toLongLong();
  options.extra = parser.value(extra).toLongLong();
  options.hold = parser.isSet(hold);
  options.noReply = parser.isSet(noReply);
  options.badReply = parser.isSet(badReply);
  options.error = parser.value(error);
  options.log = parser.value(log);
  for (const QString& given : parser.values(claim)) {
    const qsizetype equals = given.indexOf(u'=');
    const QString value = given.mid(equals + 1);
    bool number = false;
    const quint32 count = value.toUInt(&number);
    if (value.startsWith(u"s:"_s))
      options.claims.insert(given.left(equals), value.mid(2));
    else
      options.claims.insert(given.left(equals), count);
    ok = ok && equals > 0 && (number || value.startsWith(u"s:"_s));
  }
  noInterface = parser.isSet(none);
  return ok && options.padding >= 0 && options.extra >= 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  // A client that closes its end early must not kill the writer.
  std::signal(SIGPIPE, SIG_IGN);
  FakeOptions options;
  bool noInterface = false;
  if (!parseOptions(app, options, noInterface)) {
    std::fprintf(stderr, "fake_kwin: bad option value (see --help)\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  FakeKwin kwin(options);
  if ((!noInterface && !bus.registerVirtualObject(kPath, &kwin)) ||
      !bus.registerService(kService)) {
    std::fprintf(stderr, "fake_kwin: cannot take KWin's name on the session bus\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
