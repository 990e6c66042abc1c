// A stand-in for KWin's screenshot interface (org.kde.KWin.ScreenShot2 at
// /org/kde/KWin/ScreenShot2, on the name org.kde.KWin), for tests on a private session bus. Like
// KWin it answers CaptureWorkspace with the still's description first and then writes the raw
// pixels of a coded still into the pipe passed; the command line makes it refuse, lie about the
// still or write it short, long or never to the end. It prints "ready" once it owns its name.
//
// It also stands in for KWin's scripting (org.kde.kwin.Scripting at /Scripting, each loaded
// script an org.kde.kwin.Script at /<id> as KWin 5 has it, or /Scripting/Script<id>): a script
// run is read, its file's mode and the pid it names logged, and the call back it ends with made,
// saying whether a window of that pid was among the fake's clients (--client) and minimised.
//
// CaptureArea answers from the coded still taken as the whole desktop's physical pixels at
// --scale (KWin's logical area times the scale), or as CaptureWorkspace is told to fail. A run
// script that reports the pointer (a callDBus with at.x, at.y) is sent the --pointer positions in
// turn, one each --pointer-every milliseconds, as KWin's script would on each move. With
// --capture-size, CaptureArea lies: a magenta picture of that size, whatever the area.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <thread>

#include "CodedStill.h"
#include "FakeRequests.h"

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
  // Scripting.
  bool scriptsAtRoot = true;   // /<id>, else /Scripting/Script<id>
  bool refuseScripts = false;  // loadScript answers -1
  QString scriptError;         // loadScript is answered with this error
  bool silentScripts = false;  // a run script never calls back
  int scriptDelayMs = 0;       // loadScript is answered this much later
  QSet<qint64> clients;        // the pids of the minimised windows it manages
  // The live screen's.
  int scale = 1;           // physical pixels per logical one
  QList<QPointF> pointer;  // the positions a pointer script reports
  int pointerEveryMs = 100;
  int capturesBeforeFailing = -1;  // CaptureArea fails after this many; never when negative
  QSize lieSize;                   // CaptureArea answers a picture of this size, all magenta,
  int lieFrom = 1;                 // from this capture on (1: the first)
  // Misbehaviours.
  bool replaceable = false;     // another program may take the name
  int dropScriptsAfterMs = -1;  // a run script is gone this much later, as if KWin dropped it
  int floodPerSecond = 0;       // a pointer script calls this often, moving between its positions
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
  FakeKwin(const FakeOptions& options, const FakeLog& log) : m_options(options), m_log(log) {}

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
    if (message.interface() == kInterface && message.member() == u"CaptureArea"_s)
      return captureArea(message, connection);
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
    m_log.add(line);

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
  // The area's physical pixels of the coded desktop, black off it; the errors as for the still.
  bool captureArea(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.signature() != u"iiuua{sv}h"_s) {
      connection.send(message.createErrorReply(QDBusError::InvalidArgs, message.signature()));
      return true;
    }
    const QList<QVariant> args = message.arguments();
    const QRect area(args[0].toInt(), args[1].toInt(), int(args[2].toUInt()),
                     int(args[3].toUInt()));
    const auto options = qdbus_cast<QVariantMap>(args[4]);
    m_log.add(u"CaptureArea %1 %2 %3 %4 native=%5"_s.arg(area.x())
                  .arg(area.y())
                  .arg(area.width())
                  .arg(area.height())
                  .arg(options.value(u"native-resolution"_s).toBool() ? u"true"_s : u"false"_s));
    ++m_captures;
    const bool failing =
        m_options.capturesBeforeFailing >= 0 && m_captures > m_options.capturesBeforeFailing;
    if (!m_options.error.isEmpty() || failing) {
      connection.send(message.createErrorReply(
          failing ? u"org.kde.KWin.ScreenShot2.Error.Cancelled"_s : m_options.error,
          u"refused by the fake"_s));
      return true;
    }
    if (m_options.noReply) return true;
    if (area.isEmpty()) {
      connection.send(message.createErrorReply(u"org.kde.KWin.ScreenShot2.Error.InvalidArea"_s,
                                               u"Invalid area requested"_s));
      return true;
    }
    const int fd =
        ::fcntl(args[5].value<QDBusUnixFileDescriptor>().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    const int s = m_options.scale;
    QImage picture = codedStill(m_options.size * s)
                         .copy(QRect(area.topLeft() * s, area.size() * s))
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!m_options.lieSize.isEmpty() && m_captures >= m_options.lieFrom) {
      picture = QImage(m_options.lieSize, QImage::Format_ARGB32_Premultiplied);
      picture.fill(Qt::magenta);
    }
    const QVariantMap results{
        {u"type"_s, u"raw"_s},
        {u"width"_s, quint32(picture.width())},
        {u"height"_s, quint32(picture.height())},
        {u"stride"_s, quint32(picture.bytesPerLine())},
        {u"format"_s, quint32(picture.format())},
        {u"scale"_s, double(s)},
    };
    connection.send(message.createReply(QVariant::fromValue(results)));
    writeInto(fd,
              QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()),
              false);
    return true;
  }

  FakeOptions m_options;
  const FakeLog& m_log;
  int m_captures = 0;
};

class FakeScripting : public QDBusVirtualObject {
 public:
  FakeScripting(const FakeOptions& options, const FakeLog& log) : m_options(options), m_log(log) {}

  QString introspect(const QString& path) const override {
    if (path == u"/Scripting"_s)
      return u"  <interface name=\"org.kde.kwin.Scripting\">\n"
             "    <method name=\"loadScript\"><arg type=\"s\" direction=\"in\"/>"
             "<arg type=\"s\" direction=\"in\"/><arg type=\"i\" direction=\"out\"/></method>\n"
             "    <method name=\"unloadScript\"><arg type=\"s\" direction=\"in\"/>"
             "<arg type=\"b\" direction=\"out\"/></method>\n"
             "    <method name=\"isScriptLoaded\"><arg type=\"s\" direction=\"in\"/>"
             "<arg type=\"b\" direction=\"out\"/></method>\n  </interface>\n"_s;
    return u"  <interface name=\"org.kde.kwin.Script\">\n"
           "    <method name=\"run\"/>\n    <method name=\"stop\"/>\n  </interface>\n"_s;
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QList<QVariant> args = message.arguments();
    if (message.path() == u"/Scripting"_s && message.interface() == u"org.kde.kwin.Scripting"_s) {
      if (message.member() == u"loadScript"_s && message.signature() == u"ss"_s) {
        const QString file = args[0].toString(), name = args[1].toString();
        m_log.add(u"loadScript "_s + file + u' ' + name);
        if (!m_options.scriptError.isEmpty()) {
          connection.send(message.createErrorReply(m_options.scriptError, u"refused"_s));
          return true;
        }
        int id = -1;
        if (!m_options.refuseScripts && !m_scripts.values().contains(name)) {
          id = m_next++;
          m_scripts.insert(id, name);
          m_files.insert(id, file);
          if (m_options.scriptsAtRoot)
            QDBusConnection(connection).registerVirtualObject(u"/%1"_s.arg(id), this);
        }
        const QDBusMessage reply = message.createReply(id);
        if (m_options.scriptDelayMs > 0)
          QTimer::singleShot(m_options.scriptDelayMs,
                             [connection, reply] { QDBusConnection(connection).send(reply); });
        else
          connection.send(reply);
        return true;
      }
      if (message.member() == u"unloadScript"_s && message.signature() == u"s"_s) {
        m_log.add(u"unloadScript "_s + args[0].toString());
        const int id = m_scripts.key(args[0].toString(), -1);
        drop(id, connection);
        connection.send(message.createReply(id >= 0));
        return true;
      }
      if (message.member() == u"isScriptLoaded"_s && message.signature() == u"s"_s) {
        connection.send(message.createReply(m_scripts.values().contains(args[0].toString())));
        return true;
      }
      return false;
    }
    if (message.interface() != u"org.kde.kwin.Script"_s || message.member() != u"run"_s)
      return false;
    static const QRegularExpression atRoot(u"^/(\\d+)$"_s),
        atScripting(u"^/Scripting/Script(\\d+)$"_s);
    const QRegularExpressionMatch at =
        (m_options.scriptsAtRoot ? atRoot : atScripting).match(message.path());
    if (!at.hasMatch() || !m_scripts.contains(at.captured(1).toInt())) {
      connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
      return true;
    }
    run(at.captured(1).toInt(), connection);
    connection.send(message.createReply());
    return true;
  }

 private:
  void drop(int id, const QDBusConnection& connection) {
    if (id >= 0 && m_options.scriptsAtRoot)
      QDBusConnection(connection).unregisterObject(u"/%1"_s.arg(id));
    m_scripts.remove(id);
    m_files.remove(id);
  }

  // As KWin's script would: the pid it names, and its call back with whether a window came back.
  void run(int id, const QDBusConnection& connection) {
    QFile file(m_files.value(id));
    const QString text =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    static const QRegularExpression pid(u"\\bpid = (\\d+);"_s);
    static const QRegularExpression back(
        u"callDBus\\(\"([^\"]*)\", \"([^\"]*)\", \"([^\"]*)\", \"([^\"]*)\", \"([^\"]*)\", found\\)"_s);
    const QRegularExpressionMatch named = pid.match(text), call = back.match(text);
    struct stat mode {};
    ::stat(QFile::encodeName(file.fileName()).constData(), &mode);
    struct stat folderMode {};
    ::stat(QFile::encodeName(QFileInfo(file.fileName()).absolutePath()).constData(), &folderMode);
    m_log.add(u"run %1 mode=%2 folder=%3 pid=%4"_s.arg(id).arg(
        QString::number(mode.st_mode & 0777, 8), QString::number(folderMode.st_mode & 0777, 8),
        named.captured(1)));
    static const QRegularExpression pointer(
        u"callDBus\\(\"([^\"]*)\", \"([^\"]*)\", \"([^\"]*)\", \"([^\"]*)\", at\\.x, at\\.y\\)"_s);
    const QRegularExpressionMatch reports = pointer.match(text);
    if (m_options.dropScriptsAfterMs >= 0) {
      QTimer::singleShot(m_options.dropScriptsAfterMs, [this, id, connection] {
        m_log.add(u"dropped %1"_s.arg(id));
        drop(id, connection);
      });
    }
    if (!m_options.silentScripts && reports.hasMatch() && m_options.floodPerSecond > 0)
      return flood(id, reports, connection);
    if (!m_options.silentScripts && reports.hasMatch())
      return reportPointer(id, reports, connection);
    if (m_options.silentScripts || !call.hasMatch()) return;
    const bool found = m_options.clients.contains(named.captured(1).toLongLong());
    QDBusMessage answer = QDBusMessage::createMethodCall(call.captured(1), call.captured(2),
                                                         call.captured(3), call.captured(4));
    answer << call.captured(5) << found;
    connection.send(answer);
  }

  // Each position in turn while the script stays loaded, as doubles, as KWin 6 sends them.
  void reportPointer(int id, const QRegularExpressionMatch& call,
                     const QDBusConnection& connection) {
    for (qsizetype i = 0; i < m_options.pointer.size(); ++i) {
      const QPointF at = m_options.pointer[i];
      QTimer::singleShot(int(i) * m_options.pointerEveryMs, [this, id, call, connection, at] {
        if (!m_scripts.contains(id)) return;
        QDBusMessage move = QDBusMessage::createMethodCall(call.captured(1), call.captured(2),
                                                           call.captured(3), call.captured(4));
        move << at.x() << at.y();
        m_log.add(u"pointer %1 %2"_s.arg(at.x()).arg(at.y()));
        QDBusConnection(connection).send(move);
      });
    }
  }

  // Calls at the flood's rate while the script stays loaded, a batch every few milliseconds,
  // through the positions in turn.
  void flood(int id, const QRegularExpressionMatch& call, const QDBusConnection& connection) {
    auto* timer = new QTimer(QCoreApplication::instance());
    constexpr int kTickMs = 10;
    const int perTick = std::max(1, m_options.floodPerSecond * kTickMs / 1000);
    QObject::connect(timer, &QTimer::timeout, [this, id, call, connection, timer, perTick] {
      if (!m_scripts.contains(id)) return timer->deleteLater();
      for (int i = 0; i < perTick; ++i) {
        const QPointF at =
            m_options.pointer.value(m_sent++ % std::max<qsizetype>(1, m_options.pointer.size()));
        QDBusMessage move = QDBusMessage::createMethodCall(call.captured(1), call.captured(2),
                                                           call.captured(3), call.captured(4));
        move << at.x() << at.y();
        QDBusConnection(connection).send(move);
      }
      if (m_sent % (perTick * 100) == 0) m_log.add(u"flood %1"_s.arg(m_sent));
    });
    timer->start(kTickMs);
  }

  FakeOptions m_options;
  const FakeLog& m_log;
  qint64 m_sent = 0;
  QHash<int, QString> m_scripts;  // the loaded ones' names
  QHash<int, QString> m_files;
  int m_next = 0;
};

bool readOptions(const QCoreApplication& app, FakeOptions& options, bool& noInterface,
                 bool& noScripting) {
  using namespace fakeOption;
  const auto size = [&options](const QStringList& values) {
    const QStringList sides = values.value(0).split(u'x');
    if (sides.size() == 2) options.size = QSize(sides[0].toInt(), sides[1].toInt());
    return !options.size.isEmpty();
  };
  const auto format = [&options](const QStringList& values) {
    options.format = QImage::Format(values.value(0).toInt());
    return !QImage(1, 1, options.format).isNull();
  };
  const auto claims = [&options](const QStringList& values) {
    bool ok = true;
    for (const QString& given : values) {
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
    return ok;
  };
  const auto scriptPath = [&options](const QStringList& values) {
    options.scriptsAtRoot = values.value(0) == u"root"_s;
    return options.scriptsAtRoot || values.value(0) == u"scripting"_s;
  };
  const auto clients = [&options](const QStringList& values) {
    for (const QString& pid : values) options.clients.insert(pid.toLongLong());
    return true;
  };
  const auto lieSize = [&options](const QStringList& values) {
    if (values.isEmpty()) return true;
    const QStringList lie = values.last().split(u'x');
    if (lie.size() == 2) options.lieSize = QSize(lie[0].toInt(), lie[1].toInt());
    return lie.size() == 2 && !options.lieSize.isEmpty();
  };
  const auto pointer = [&options](const QStringList& values) {
    bool ok = true;
    for (const QString& at : values) {
      const QStringList xy = at.split(u',');
      ok = ok && xy.size() == 2;
      if (xy.size() == 2) options.pointer << QPointF(xy[0].toDouble(), xy[1].toDouble());
    }
    return ok;
  };
  const bool parsed = parseOptions(
      app,
      {custom(u"size"_s, u"The coded still's size."_s, u"WxH"_s, size, u"40x30"_s),
       custom(u"format"_s, u"Its QImage format."_s, u"N"_s, format, u"4"_s),
       number(u"padding"_s, u"Bytes past each row."_s, options.padding, u"0"_s),
       number(u"write"_s, u"Write only N bytes."_s, options.written),
       number(u"extra"_s, u"Write N bytes past the still."_s, options.extra, u"0"_s),
       flag(u"hold"_s, u"Keep the pipe open after writing."_s, options.hold),
       flag(u"no-reply"_s, u"Never answer."_s, options.noReply),
       flag(u"bad-reply"_s, u"Answer with a string."_s, options.badReply),
       text(u"error"_s, u"Answer with this error."_s, u"NAME"_s, options.error),
       custom(u"claim"_s, u"A result that lies; s: for a string."_s, u"KEY=[s:]VALUE"_s, claims),
       flag(u"no-interface"_s, u"Own the name, offer no interface."_s, noInterface),
       text(u"log"_s, u"Append a line per call."_s, u"FILE"_s, options.log),
       custom(u"script-path"_s, u"Scripts at /<id> or /Scripting/Script<id>."_s,
              u"root|scripting"_s, scriptPath, u"root"_s),
       flag(u"refuse-scripts"_s, u"loadScript answers -1."_s, options.refuseScripts),
       text(u"script-error"_s, u"loadScript answers this error."_s, u"NAME"_s, options.scriptError),
       flag(u"silent-scripts"_s, u"Scripts never call back."_s, options.silentScripts),
       number(u"script-delay"_s, u"loadScript answers after MS."_s, options.scriptDelayMs),
       custom(u"client"_s, u"A minimised window of this pid."_s, u"PID"_s, clients),
       flag(u"no-scripting"_s, u"Offer no scripting."_s, noScripting),
       number(u"scale"_s, u"Physical pixels per logical one."_s, options.scale, u"1"_s),
       custom(u"pointer"_s, u"A logical position the pointer script reports."_s, u"X,Y"_s, pointer),
       number(u"pointer-every"_s, u"Milliseconds between positions."_s, options.pointerEveryMs,
              u"100"_s),
       number(u"fail-after"_s, u"CaptureArea fails after N."_s, options.capturesBeforeFailing),
       custom(u"capture-size"_s, u"CaptureArea answers a magenta picture of this size."_s, u"WxH"_s,
              lieSize),
       number(u"capture-size-from"_s, u"The first capture answered so (1: the first)."_s,
              options.lieFrom, u"1"_s),
       flag(u"replaceable"_s, u"Another program may take the name."_s, options.replaceable),
       number(u"drop-scripts-after"_s, u"A run script is gone MS later."_s,
              options.dropScriptsAfterMs),
       number(u"flood"_s, u"A pointer script calls N times a second."_s, options.floodPerSecond)});
  return parsed && options.scale >= 1 && options.padding >= 0 && options.extra >= 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  // A client that closes its end early must not kill the writer.
  std::signal(SIGPIPE, SIG_IGN);
  FakeOptions options;
  bool noInterface = false, noScripting = false;
  if (!readOptions(app, options, noInterface, noScripting)) {
    std::fprintf(stderr, "fake_kwin: bad option value (see --help)\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  const FakeLog log(options.log);
  FakeKwin kwin(options, log);
  FakeScripting scripting(options, log);
  if ((!noInterface && !bus.registerVirtualObject(kPath, &kwin)) ||
      (!noScripting &&
       !bus.registerVirtualObject(u"/Scripting"_s, &scripting, QDBusConnection::SubPath)) ||
      bus.interface()
              ->registerService(kService, QDBusConnectionInterface::DontQueueService,
                                options.replaceable
                                    ? QDBusConnectionInterface::AllowReplacement
                                    : QDBusConnectionInterface::DontAllowReplacement)
              .value() != QDBusConnectionInterface::ServiceRegistered) {
    std::fprintf(stderr, "fake_kwin: cannot take KWin's name on the session bus\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
