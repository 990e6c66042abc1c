#include "platform/kwin/KwinStillPortal.h"

#include <unistd.h>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <QVariantMap>
#include <cerrno>
#include <cstring>

#include "platform/StillLimit.h"
#include "platform/dbus/BusCall.h"
#include "platform/kwin/KwinLoader.h"
#include "platform/kwin/RawStill.h"

using namespace Qt::StringLiterals;

namespace {

// Since the interface's version 3, which has native-resolution as every version does.
const QString kMethod = u"CaptureWorkspace"_s;

}  // namespace

KwinStillPortal::KwinStillPortal(const QDBusConnection& bus, QObject* parent)
    : PickSource(parent), m_bus(bus) {
  m_timeout.setSingleShot(true);
  m_timeout.setInterval(kDefaultTimeout);
  connect(&m_timeout, &QTimer::timeout, this, [this] {
    fail(PortalFailure::NoAnswer,
         u"KWin gave no still within %1 ms"_s.arg(m_timeout.intervalAsDuration().count()));
  });
}

KwinStillPortal::~KwinStillPortal() {
  finish();
}

void KwinStillPortal::open(QWindow*) {
  if (m_capturing) return;
  m_capturing = true;
  m_fallbackReason.clear();
  m_timeout.start();
  std::optional<ScreenShotCall> call;
  if (!m_bus.isConnected() ||
      !(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing) ||
      !(call = screenShotCall(kMethod))) {
    // Told once the call has returned, as every answer is.
    QTimer::singleShot(0, this, [this] { fallBack(u"no bus that passes a pipe"_s); });
    return;
  }
  m_readEnd = call->readEnd;
  m_call = callBus(m_bus, call->message, m_timeout.intervalAsDuration(), this,
                   [this](const QDBusMessage& reply) { onCaptured(reply); });
}

void KwinStillPortal::onCaptured(const QDBusMessage& reply) {
  // Gone with the sent message's copy of the write end, so that a pipe KWin closes early ends.
  m_call = nullptr;
  if (reply.type() == QDBusMessage::ErrorMessage) {
    const QString error = describeBusError(reply);
    if (busFaultOf(reply) == BusFault::NoAnswer) return fail(PortalFailure::NoAnswer, error);
    // NoAuthorized (no desktop entry allows this program), no KWin, no such method: the portal.
    return fallBack(error);
  }
  if (reply.signature() != u"a{sv}"_s)
    return fail(PortalFailure::BadFile, u"KWin answered with "_s + reply.signature());
  const auto results = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
  QString why;
  const std::optional<RawLayout> layout = rawLayout(results, desktopStillByteLimit(), &why);
  if (!layout) return fail(PortalFailure::BadFile, u"KWin described "_s + why);

  m_reader = new PipeStill(std::exchange(m_readEnd, -1), *layout, this);
  connect(m_reader, &PipeStill::broken, this,
          [this](const QString& reason) { fail(PortalFailure::BadFile, u"KWin's "_s + reason); });
  connect(m_reader, &PipeStill::done, this, [this](const QImage& still) {
    finish();
    Q_EMIT stillTaken(still, false);
  });
  m_reader->start();
}

void KwinStillPortal::fallBack(const QString& reason) {
  if (!m_capturing) return;
  finish();
  m_fallbackReason = reason;
  Q_EMIT failed(PickFailure::ofPortal(PortalFailure::NoStill, reason, false, PickDesktop::Kde));
}

void KwinStillPortal::finish() {
  m_capturing = false;
  m_timeout.stop();
  if (m_call) m_call->deleteLater();
  m_call = nullptr;
  // Its pipe is closed now; the object goes once it has returned from its signal.
  if (m_reader) {
    m_reader->stop();
    m_reader->disconnect(this);
    m_reader->deleteLater();
  }
  m_reader = nullptr;
  if (m_readEnd >= 0) ::close(m_readEnd);
  m_readEnd = -1;
}

void KwinStillPortal::fail(PortalFailure failure, const QString& detail) {
  if (!m_capturing) return;
  finish();
  Q_EMIT failed(PickFailure::ofPortal(failure, detail, true, PickDesktop::Kde));
}

std::unique_ptr<PickSource> sessionBusKwinStills(std::optional<std::chrono::milliseconds> timeout) {
  auto portal = std::make_unique<KwinStillPortal>(QDBusConnection::sessionBus());
  if (timeout && *timeout < KwinStillPortal::kDefaultTimeout) portal->setTimeout(*timeout);
  return portal;
}
