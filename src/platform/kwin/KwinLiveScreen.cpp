#include "platform/kwin/KwinLiveScreen.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QScreen>
#include <QVariantMap>
#include <cmath>

#include "platform/StillLimit.h"
#include "platform/dbus/BusCall.h"
#include "platform/kwin/KwinLoader.h"
#include "platform/kwin/RawStill.h"

using namespace Qt::StringLiterals;

namespace {

// Off unless asked for (QT_LOGGING_RULES="tintora.kwin.info=true"): how long the opening takes,
// and with .debug how long each capture takes, for the recorded run's figures.
Q_LOGGING_CATEGORY(lcKwin, "tintora.kwin", QtWarningMsg)

const QString kPointerPath = u"/io/github/tintora/tintora/KwinPointer"_s;
const QString kPointerInterface = u"io.github.tintora.tintora.KwinPointer"_s;
const QString kPointerMethod = u"pointer"_s;

// KWin's position at once, and at every change; KWin 5 has it as a QPoint, later ones as a
// QPointF, which come over D-Bus as integers or doubles.
QString scriptText(const QString& answerService) {
  return uR"(function tell() {
  var at = workspace.cursorPos;
  callDBus("%1", "%2", "%3", "%4", at.x, at.y);
}
workspace.cursorPosChanged.connect(tell);
tell();
)"_s.arg(answerService, kPointerPath, kPointerInterface, kPointerMethod);
}

// A number of any of D-Bus's kinds, as the script's values come.
std::optional<double> numberOf(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double:
      return value.toDouble();
    default:
      return std::nullopt;
  }
}

// The call for the logical area's pixels.
std::optional<ScreenShotCall> areaCall(QRect logical) {
  return screenShotCall(u"CaptureArea"_s,
                        {logical.x(), logical.y(), uint(logical.width()), uint(logical.height())});
}

// The picture that KWin describes in the reply and writes into the pipe, within the bound; one
// whose size does not fit (a picture of something else) is not read at all.
std::optional<QImage> capturedPicture(const QDBusMessage& reply, int readEnd,
                                      const std::function<bool(QSize)>& fits, QString* why) {
  if (reply.signature() != u"a{sv}"_s) {
    *why = u"KWin answered with "_s + reply.signature();
    return std::nullopt;
  }
  const auto results = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
  const std::optional<RawLayout> layout = rawLayout(results, desktopStillByteLimit(), why);
  if (!layout) return std::nullopt;
  if (!fits(layout->size)) {
    *why = u"a picture of %1 x %2"_s.arg(layout->size.width()).arg(layout->size.height());
    return std::nullopt;
  }
  return readRawPicture(readEnd, *layout, KwinLiveScreen::kCaptureTimeout, why);
}

}  // namespace

// Where the script calls back, on a thread of its own, so that however often the script calls
// (a KWin that floods the program with thousands a second, say) the picker's thread pays for one
// position at a time: the latest one from the caller it trusts, read when the picker asks, with a
// word to the picker's thread only while it waits for the first. The rest are answered and
// dropped.
class KwinLiveScreen::Receiver : public QDBusVirtualObject {
 public:
  explicit Receiver(KwinLiveScreen& screen) : m_screen(&screen) {}

  QString introspect(const QString&) const override {
    return u"  <interface name=\"%1\">\n    <method name=\"%2\"><arg type=\"d\" direction=\"in\"/>"
           "<arg type=\"d\" direction=\"in\"/></method>\n  </interface>\n"_s.arg(kPointerInterface,
                                                                                 kPointerMethod);
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != kPointerInterface || message.member() != kPointerMethod)
      return false;
    const QList<QVariant> values = message.arguments();
    const std::optional<double> x = values.size() == 2 ? numberOf(values[0]) : std::nullopt;
    const std::optional<double> y = values.size() == 2 ? numberOf(values[1]) : std::nullopt;
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) {
      connection.send(message.createErrorReply(QDBusError::InvalidArgs, message.signature()));
      return true;
    }
    if (message.isReplyRequired()) connection.send(message.createReply());
    QMutexLocker locker(&m_mutex);
    if (m_trusted.isEmpty() || message.service() != m_trusted) {
      qCDebug(lcKwin, "a pointer call from %s ignored", qPrintable(message.service()));
      return true;
    }
    m_latest = QPointF(*x, *y);
    if (m_firstAwaited && !std::exchange(m_told, true))
      QMetaObject::invokeMethod(m_screen, &KwinLiveScreen::takeLatestPointer, Qt::QueuedConnection);
    return true;
  }

  // Whose calls count from now on: nobody's when empty. firstAwaited: the screen's thread is told
  // of the first position.
  void trust(const QString& sender, bool firstAwaited) {
    QMutexLocker locker(&m_mutex);
    m_trusted = sender;
    m_latest.reset();
    m_firstAwaited = firstAwaited;
    m_told = false;
  }
  [[nodiscard]] QString trusted() const {
    QMutexLocker locker(&m_mutex);
    return m_trusted;
  }
  // The latest position since the last one taken, if one came.
  std::optional<QPointF> take(bool firstAwaited) {
    QMutexLocker locker(&m_mutex);
    m_firstAwaited = firstAwaited;
    m_told = false;
    return std::exchange(m_latest, std::nullopt);
  }

 private:
  KwinLiveScreen* m_screen;
  mutable QMutex m_mutex;
  QString m_trusted;
  std::optional<QPointF> m_latest;
  bool m_firstAwaited = false;
  bool m_told = false;  // the screen's thread has been told, and has not taken it yet
};

KwinLiveScreen::KwinLiveScreen(const QDBusConnection& bus, QObject* parent)
    : LiveScreen(parent), m_bus(bus), m_script(bus), m_receiver(std::make_unique<Receiver>(*this)) {
  m_openTimeout.setSingleShot(true);
  m_openTimeout.setInterval(kOpenTimeout);
  connect(&m_openTimeout, &QTimer::timeout, this, [this] {
    fail(LiveFailure::NoAnswer,
         u"KWin %1 within %2 ms"_s
             .arg(m_firstCaptured ? u"told no pointer"_s : u"captured nothing"_s)
             .arg(m_openTimeout.intervalAsDuration().count()));
  });
  m_script.setCheckInterval(kScriptCheckInterval);
  connect(&m_script, &KwinScript::failed, this, [this](BusFault fault, const QString& why) {
    fail(fault == BusFault::NoAnswer ? LiveFailure::NoAnswer : LiveFailure::NoCast, why);
  });
  connect(&m_script, &KwinScript::loaded, this,
          [this] { m_receiver->trust(m_script.loadedBy(), m_state == State::Opening); });
  connect(&m_script, &KwinScript::ended, this, [this](const QString& why) {
    fail(m_state == State::Open ? LiveFailure::CaptureFailed : LiveFailure::NoCast, why);
  });
}

KwinLiveScreen::~KwinLiveScreen() {
  // The process may be about to end: the unload must have gone out, and a load still on its way
  // is waited for and undone.
  m_script.stop(true);
  close();
  m_receiverThread.quit();
  m_receiverThread.wait();
}

void KwinLiveScreen::setScreens(std::vector<ScreenLayout> screens, bool xwayland) {
  m_screens = std::move(screens);
  m_xwayland = xwayland;
  m_screensGiven = true;
}

// KWin shows no dialog: the window is not needed.
void KwinLiveScreen::open(QWindow*) {
  if (m_state != State::Closed) return;
  m_state = State::Opening;
  const unsigned generation = ++m_generation;
  m_opening.start();
  m_pointer.reset();
  m_firstCaptured = false;
  m_failedCaptures = 0;
  m_last = {};
  if (!m_screensGiven) {
    m_screens.clear();
    for (const QScreen* screen : QGuiApplication::screens())
      m_screens.push_back({screen->geometry(), screen->devicePixelRatio()});
    m_xwayland = QGuiApplication::platformName() == u"xcb"_s;
  }
  m_desktop = kwinDesktop(m_screens, m_xwayland, std::nullopt);
  m_openTimeout.start();
  // Told once open() has returned, as every answer is.
  const auto failLater = [this, generation](LiveFailure failure, const QString& detail) {
    QTimer::singleShot(0, this, [this, generation, failure, detail] {
      if (generation == m_generation) fail(failure, detail);
    });
  };
  if (!m_bus.isConnected() ||
      !(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing))
    return failLater(LiveFailure::NoCast, u"no session bus that passes a pipe"_s);
  if (m_desktop.logical.isEmpty()) return failLater(LiveFailure::NoCast, u"no screen"_s);
  if (!m_receiverThread.isRunning()) {
    m_receiverThread.start();
    m_receiver->moveToThread(&m_receiverThread);
  }
  m_receiver->trust({}, false);
  if (!m_bus.registerVirtualObject(kPointerPath, m_receiver.get()))
    return failLater(LiveFailure::NoCast, u"the script's calls cannot reach this process"_s);
  m_script.start(u"tintora-pointer-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++m_count),
                 scriptText(m_bus.baseService()), m_openTimeout.intervalAsDuration());
  startFirstCapture();
}

void KwinLiveScreen::close() {
  if (m_state == State::Closed) return;
  m_state = State::Closed;
  ++m_generation;
  m_openTimeout.stop();
  m_keys.stop();
  m_bus.unregisterObject(kPointerPath);
  m_receiver->trust({}, false);
  m_script.stop();
  m_pointer.reset();
  m_last = {};
}

void KwinLiveScreen::fail(LiveFailure failure, const QString& detail) {
  if (m_state == State::Closed) return;
  close();
  qCInfo(lcKwin, "failed after %lld ms: %s", m_opening.elapsed(), qPrintable(detail));
  Q_EMIT failed(failure, detail);
}

void KwinLiveScreen::startFirstCapture() {
  // One logical pixel, whose picture tells KWin's scale there.
  const std::optional<ScreenShotCall> call =
      areaCall(QRect(m_desktop.logical.topLeft(), QSize(1, 1)));
  if (!call) {
    QTimer::singleShot(0, this, [this, generation = m_generation] {
      if (generation == m_generation) fail(LiveFailure::NoCast, u"no pipe for KWin's pixels"_s);
    });
    return;
  }
  auto pipe = std::make_shared<int>(call->readEnd);
  const auto closePipe = [](int* fd) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  };
  QDBusPendingCall pending =
      m_bus.asyncCall(call->message, int(m_openTimeout.intervalAsDuration().count()));
  auto* watcher = new QDBusPendingCallWatcher(pending, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, generation = m_generation, pipe, closePipe](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            const QDBusMessage reply = done->reply();
            if (generation != m_generation) return closePipe(pipe.get());
            if (reply.type() == QDBusMessage::ErrorMessage) {
              closePipe(pipe.get());
              const QString why = reply.errorName() + u": "_s + reply.errorMessage();
              switch (errorKind(reply)) {
                case CaptureError::Refused:
                  return fail(LiveFailure::Refused, why);
                case CaptureError::NoAnswer:
                  return fail(LiveFailure::NoAnswer, why);
                default:
                  return fail(LiveFailure::NoCast, why);
              }
            }
            // Through Xwayland its width tells KWin's scale, which must be a screen's; and the
            // picture is one logical pixel's at the scale.
            const QRect pixel(m_desktop.logical.topLeft(), QSize(1, 1));
            const auto desktopOf = [this](QSize picture) {
              return kwinDesktop(m_screens, m_xwayland, double(picture.width()));
            };
            const auto fits = [this, pixel, desktopOf](QSize picture) {
              return (!m_xwayland || isScreenScale(picture.width())) &&
                     isCaptureOf(desktopOf(picture), pixel, picture);
            };
            QString why;
            const std::optional<QImage> picture = capturedPicture(reply, *pipe, fits, &why);
            closePipe(pipe.get());
            if (!picture)
              return fail(LiveFailure::NoCast, u"KWin's capture of one logical pixel: "_s + why);
            ++m_captures;
            m_desktop = desktopOf(picture->size());
            m_firstCaptured = true;
            qCInfo(lcKwin, "first capture after %lld ms, scale %g", m_opening.elapsed(),
                   m_desktop.scale);
            openedPart();
          });
}

void KwinLiveScreen::takeLatestPointer() {
  if (m_state == State::Closed) return;
  const std::optional<QPointF> latest = m_receiver->take(m_state == State::Opening && !m_pointer);
  // Only KWin's own connection runs the script, and only the one that loaded it.
  if (!latest || !m_script.isFromScript(m_receiver->trusted())) return;
  m_pointer = latest;
  ++m_pointerUpdates;
  if (m_state == State::Opening) openedPart();
}

void KwinLiveScreen::openedPart() {
  if (m_state != State::Opening || !m_pointer || !m_firstCaptured) return;
  m_state = State::Open;
  m_openTimeout.stop();
  m_keys.start();
  qCInfo(lcKwin, "opened after %lld ms, desktop %dx%d at scale %g", m_opening.elapsed(),
         physicalSize(m_desktop).width(), physicalSize(m_desktop).height(), m_desktop.scale);
  Q_EMIT opened();
}

KwinLiveScreen::CaptureError KwinLiveScreen::errorKind(const QDBusMessage& reply) {
  if (reply.errorName() == u"org.kde.KWin.ScreenShot2.Error.NoAuthorized"_s)
    return CaptureError::Refused;
  switch (busFaultOf(reply)) {
    case BusFault::Denied:
      return CaptureError::Refused;
    case BusFault::NoService:
    case BusFault::NoMethod:
      return CaptureError::Absent;
    case BusFault::NoAnswer:
      return CaptureError::NoAnswer;
    default:
      return CaptureError::Other;
  }
}

std::optional<QImage> KwinLiveScreen::capture(QRect physical, CaptureError* error, QString* why) {
  const KwinCapture area = captureFor(m_desktop, physical);
  const std::optional<ScreenShotCall> call = areaCall(area.logicalArea);
  if (!call) {
    *error = CaptureError::Other;
    *why = u"no pipe for KWin's pixels"_s;
    return std::nullopt;
  }
  QElapsedTimer took;
  took.start();
  const QDBusMessage reply = m_bus.call(call->message, QDBus::Block, int(kCaptureTimeout.count()));
  std::optional<QImage> picture;
  if (reply.type() == QDBusMessage::ReplyMessage) {
    // A picture of another size than the area's is of something else.
    const auto fits = [this, &area](QSize size) {
      return isCaptureOf(m_desktop, area.logicalArea, size);
    };
    picture = capturedPicture(reply, call->readEnd, fits, why);
    *error = picture ? CaptureError::None : CaptureError::Other;
  } else {
    *error = reply.type() == QDBusMessage::ErrorMessage ? errorKind(reply) : CaptureError::Other;
    *why = reply.errorName() + u": "_s + reply.errorMessage();
  }
  ::close(call->readEnd);
  if (!picture) return std::nullopt;
  ++m_captures;
  qCDebug(lcKwin, "capture %d of %dx%d took %lld ms", m_captures, area.logicalArea.width(),
          area.logicalArea.height(), took.elapsed());
  // At the desktop's scale: an area on a screen of a smaller scale comes with fewer pixels.
  const QSize wanted(qRound(area.logicalArea.width() * m_desktop.scale),
                     qRound(area.logicalArea.height() * m_desktop.scale));
  QImage image = picture->convertToFormat(QImage::Format_RGB32);
  if (image.size() != wanted)
    image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  m_last.physical = QRect(physical.topLeft() - area.offset, wanted);
  m_last.image = image;
  m_last.age.start();
  m_last.pointer = m_pointer;
  return image;
}

QImage KwinLiveScreen::grab(QRect area) {
  if (m_state != State::Open || area.isEmpty()) return {};
  const QRect onDesktop = area & QRect(QPoint(0, 0), physicalSize(m_desktop));
  const bool resting = m_last.pointer == m_pointer;
  const bool fresh = m_last.age.isValid() && m_last.physical.contains(onDesktop) &&
                     m_last.age.elapsed() < (resting ? kRestingLifetimeMs : kCaptureLifetimeMs);
  if (!onDesktop.isEmpty() && !fresh) {
    CaptureError error = CaptureError::None;
    QString why;
    if (!capture(onDesktop, &error, &why)) {
      qCInfo(lcKwin, "capture failed: %s", qPrintable(why));
      const bool refused = error == CaptureError::Refused || error == CaptureError::Absent;
      if (refused || ++m_failedCaptures >= kMostFailedCaptures) {
        // After the picker's poll, which must not lose its screen in the middle.
        QTimer::singleShot(0, this, [this, generation = m_generation, why] {
          if (generation == m_generation)
            fail(LiveFailure::CaptureFailed, u"KWin's capture: "_s + why);
        });
      }
      return {};
    }
    m_failedCaptures = 0;
  }
  if (onDesktop.isEmpty()) {
    QImage black(area.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    return black;
  }
  // Off the desktop the copy is black (QImage::copy fills with 0, opaque in RGB32).
  return m_last.image.copy(area.translated(-m_last.physical.topLeft()));
}

QPoint KwinLiveScreen::cursorPos() {
  takeLatestPointer();
  if (m_state != State::Open || !m_pointer) return {};
  return physicalPoint(m_desktop, *m_pointer);
}

QSize KwinLiveScreen::size() {
  return m_state == State::Open ? physicalSize(m_desktop) : QSize();
}

std::unique_ptr<LiveScreen> sessionBusKwinLiveScreen() {
  return std::make_unique<KwinLiveScreen>(QDBusConnection::sessionBus());
}
