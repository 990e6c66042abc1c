// Asks the desktop portal for a screenshot, as a sandbox-free program would, and prints the
// picture's file name once the portal answers.
//
//   portal_screenshot [--time] [DEST]
//     DEST    moves the picture to DEST at once, since the backend writes every shot to one fixed
//             name in the shared temporary folder
//     --time  prints, on a line after the file name, the milliseconds from the call to the answer
//
// Exit status: 0 with the file name on standard output; the portal's response code (1 cancelled,
// 2 other) or kFailed with a reason on standard error otherwise.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFailed = 3;
constexpr int kUsageError = 4;
constexpr int kTimeoutMs = 30000;

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;

void complain(const QString& text) {
  std::fprintf(stderr, "portal_screenshot: %s\n", qUtf8Printable(text));
}

}  // namespace

class ScreenshotRequest : public QObject {
  Q_OBJECT
 public:
  ScreenshotRequest(QString destination, bool timed)
      : m_destination(std::move(destination)), m_timed(timed) {}

  // Subscribes before asking, since the answer may come before the call returns.
  bool send() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      complain(u"no session bus: "_s + bus.lastError().message());
      return false;
    }
    const QString token = u"tintora"_s + QUuid::createUuid().toString(QUuid::Id128);
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString requestPath = kPath + u"/request/"_s + sender + u'/' + token;
    if (!bus.connect(kService, requestPath, u"org.freedesktop.portal.Request"_s, u"Response"_s,
                     this, SLOT(onResponse(uint, QVariantMap)))) {
      complain(u"cannot watch the request: "_s + bus.lastError().message());
      return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, u"org.freedesktop.portal.Screenshot"_s, u"Screenshot"_s);
    const QVariantMap options{{u"handle_token"_s, token}, {u"interactive"_s, false}};
    call << QString() << options;
    m_clock.start();
    const QDBusReply<QDBusObjectPath> reply = bus.call(call);
    if (!reply.isValid()) {
      complain(u"the portal refused: "_s + reply.error().message());
      return false;
    }
    return true;
  }

 private Q_SLOTS:
  void onResponse(uint response, const QVariantMap& results) {
    const double ms = double(m_clock.nsecsElapsed()) / 1e6;
    if (response != 0) {
      complain(u"the portal answered "_s + QString::number(response));
      QCoreApplication::exit(int(response));
      return;
    }
    const QString file = QUrl(results.value(u"uri"_s).toString()).toLocalFile();
    if (file.isEmpty()) {
      complain(u"the answer names no file"_s);
      QCoreApplication::exit(kFailed);
      return;
    }
    if (!m_destination.isEmpty()) {
      QFile::remove(m_destination);
      // A rename fails across file systems; a copy then does the same.
      if (!QFile::rename(file, m_destination) &&
          !(QFile::copy(file, m_destination) && QFile::remove(file))) {
        complain(u"cannot move "_s + file + u" to "_s + m_destination);
        QCoreApplication::exit(kFailed);
        return;
      }
    }
    std::printf("%s\n", qUtf8Printable(m_destination.isEmpty() ? file : m_destination));
    if (m_timed) std::printf("%.2f\n", ms);
    QCoreApplication::exit(0);
  }

 private:
  QString m_destination;
  bool m_timed;
  QElapsedTimer m_clock;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool timed = args.removeAll(u"--time"_s) > 0;
  if (args.size() > 1) {
    complain(u"usage: portal_screenshot [--time] [DEST]"_s);
    return kUsageError;
  }
  ScreenshotRequest request(args.value(0), timed);
  if (!request.send()) return kFailed;
  QTimer::singleShot(kTimeoutMs, &app, [] {
    complain(u"no answer from the portal"_s);
    QCoreApplication::exit(kFailed);
  });
  return app.exec();
}

#include "portal_screenshot.moc"
