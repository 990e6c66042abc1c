#include "platform/cast/CastPortal.h"

#include <fcntl.h>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QPointer>

#include "platform/PortalRequests.h"
#include "platform/portal/PortalRegistry.h"

using namespace Qt::StringLiterals;

namespace {

const QString kCastInterface = u"org.freedesktop.portal.ScreenCast"_s;
const char* const kResponseSlot = SLOT(onResponse(uint, QVariantMap, QDBusMessage));
const char* const kClosedSlot = SLOT(onSessionClosed(QDBusMessage));

constexpr uint kMonitors = 1;
constexpr uint kPersistUntilRevoked = 2;
constexpr uint kPersistingVersion = 4;  // the interface's version that brought restore tokens

LiveFailure failureOf(const QDBusError& error) {
  switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownProperty:
    case QDBusError::InvalidArgs:
    case QDBusError::NotSupported:
      return LiveFailure::NoCast;
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
      return LiveFailure::NoAnswer;
    default:
      return error.name().startsWith(u"org.freedesktop.DBus.Error.Spawn."_s) ? LiveFailure::NoCast
                                                                             : LiveFailure::Refused;
  }
}

QString describe(const QDBusError& error) {
  return error.name() + u": "_s + error.message();
}

// An (ii) pair out of a stream's properties.
QPoint pairOf(const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return {};
  const auto argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != u"(ii)"_s) return {};
  int first = 0;
  int second = 0;
  argument.beginStructure();
  argument >> first >> second;
  argument.endStructure();
  return {first, second};
}

// The streams of Start's answer, a(ua{sv}): node id, position and size.
std::vector<CastSource> sourcesOf(const QVariant& value) {
  std::vector<CastSource> sources;
  if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return sources;
  const auto argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != u"a(ua{sv})"_s) return sources;
  argument.beginArray();
  while (!argument.atEnd()) {
    uint node = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> node >> properties;
    argument.endStructure();
    const QPoint size = pairOf(properties.value(u"size"_s));
    const QPoint position = pairOf(properties.value(u"position"_s));
    // Before any sum: a place beyond any desktop's would overflow.
    if (!isMonitorPlace(position, QSize(size.x(), size.y()))) continue;
    sources.push_back({node, QRect(position, QSize(size.x(), size.y()))});
  }
  argument.endArray();
  return sources;
}

}  // namespace

CastPortal::CastPortal(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_response(bus, this, kResponseSlot) {
  m_timeout.setSingleShot(true);
  connect(&m_timeout, &QTimer::timeout, this, [this] {
    fail(LiveFailure::NoAnswer, u"no answer within %1 ms"_s.arg(m_timeout.interval()));
  });
  m_owner.setConnection(m_bus);
  m_owner.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  connect(&m_owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString& oldOwner, const QString&) {
            if (oldOwner.isEmpty()) return;
            if (m_step == Step::Running) {
              reset();
              Q_EMIT sessionClosed();
            } else if (busy()) {
              fail(LiveFailure::NoAnswer, u"the portal left the bus"_s);
            }
          });
}

CastPortal::~CastPortal() {
  close();
}

void CastPortal::start(const QString& restoreToken, const QString& parentWindow) {
  if (busy()) return;
  m_step = Step::Offers;
  m_restoreToken = restoreToken;
  m_parentWindow = parentWindow;
  m_owner.setWatchedServices({kPortalService});
  PortalRegistry::whenRegistered(m_bus, this, [this, start = ++m_starts] {
    if (m_step != Step::Offers || start != m_starts) return;
    QDBusMessage getAll = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, u"org.freedesktop.DBus.Properties"_s, u"GetAll"_s);
    getAll << kCastInterface;
    send(getAll, m_stepTimeout, &CastPortal::onOffers);
  });
}

void CastPortal::send(const QDBusMessage& call, std::chrono::milliseconds timeout,
                      void (CastPortal::*onFinished)(QDBusPendingCallWatcher*)) {
  const QDBusPendingCall pending = m_bus.asyncCall(call, static_cast<int>(timeout.count()));
  m_call = new QDBusPendingCallWatcher(pending, this);
  connect(m_call, &QDBusPendingCallWatcher::finished, this, onFinished);
  // A call that could not be sent at all (no bus) has failed already, and its watcher never
  // says so.
  if (pending.isFinished()) {
    QMetaObject::invokeMethod(
        this,
        [this, onFinished, guarded = QPointer(m_call)] {
          if (guarded) (this->*onFinished)(guarded);
        },
        Qt::QueuedConnection);
  }
}

void CastPortal::onOffers(QDBusPendingCallWatcher* call) {
  call->deleteLater();
  if (call != m_call) return;
  m_call = nullptr;
  const QDBusPendingReply<QVariantMap> reply = *call;
  if (reply.isError()) return fail(failureOf(reply.error()), describe(reply.error()));
  const QVariantMap properties = reply.value();
  m_version = properties.value(u"version"_s).toUInt();
  const uint types = properties.value(u"AvailableSourceTypes"_s).toUInt();
  const uint cursors = properties.value(u"AvailableCursorModes"_s).toUInt();
  if (!(types & kMonitors)) return fail(LiveFailure::NoCast, u"no monitors to cast"_s);
  if (m_pointerNeeded && !(cursors & kCursorMetadata))
    return fail(LiveFailure::NoCast, u"the cast gives no pointer positions"_s);
  m_cursorMode = (cursors & kCursorMetadata) ? kCursorMetadata : kCursorHidden;
  request(Step::CreateSession, u"CreateSession"_s, {},
          {{u"session_handle_token"_s, freshPortalToken()}});
}

void CastPortal::request(Step step, const QString& method, const QList<QVariant>& arguments,
                         QVariantMap options) {
  m_step = step;
  const QDBusMessage call =
      m_response.followedCall(kCastInterface, method, arguments, std::move(options));
  const std::chrono::milliseconds timeout = step == Step::Start ? m_chooserTimeout : m_stepTimeout;
  send(call, timeout, &CastPortal::onRequestCalled);
  m_timeout.start(timeout);
}

void CastPortal::onRequestCalled(QDBusPendingCallWatcher* call) {
  call->deleteLater();
  if (call != m_call) return;
  m_call = nullptr;
  const QDBusPendingReply<QDBusObjectPath> reply = *call;
  if (reply.isError()) return fail(failureOf(reply.error()), describe(reply.error()));
  m_response.followReplied(reply.value().path());
}

void CastPortal::onResponse(uint response, const QVariantMap& results,
                            const QDBusMessage& message) {
  if (!m_response.answers(message)) return;
  m_response.unfollow();
  m_timeout.stop();
  if (response == kPortalResponseCancelled) return fail(LiveFailure::Cancelled, u"cancelled"_s);
  if (response != kPortalResponseSuccess)
    return fail(LiveFailure::Refused, u"response %1"_s.arg(response));
  switch (m_step) {
    case Step::CreateSession: {
      m_session = results.value(u"session_handle"_s).toString();
      if (m_session.isEmpty()) return fail(LiveFailure::Refused, u"no session handle"_s);
      m_bus.connect(kPortalService, m_session, kPortalSessionInterface, u"Closed"_s, this,
                    kClosedSlot);
      QVariantMap options{
          {u"types"_s, kMonitors}, {u"multiple"_s, true}, {u"cursor_mode"_s, m_cursorMode}};
      if (m_version >= kPersistingVersion) {
        options.insert(u"persist_mode"_s, kPersistUntilRevoked);
        if (!m_restoreToken.isEmpty()) options.insert(u"restore_token"_s, m_restoreToken);
      }
      return request(Step::SelectSources, u"SelectSources"_s,
                     {QVariant::fromValue(QDBusObjectPath(m_session))}, options);
    }
    case Step::SelectSources:
      return request(Step::Start, u"Start"_s,
                     {QVariant::fromValue(QDBusObjectPath(m_session)), m_parentWindow}, {});
    case Step::Start:
      return onStarted(results);
    default:
      return;
  }
}

void CastPortal::onStarted(const QVariantMap& results) {
  m_sources = sourcesOf(results.value(u"streams"_s));
  if (m_sources.empty()) return fail(LiveFailure::Refused, u"no streams"_s);
  m_newToken = results.value(u"restore_token"_s).toString();
  m_step = Step::Remote;
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kCastInterface,
                                                     u"OpenPipeWireRemote"_s);
  call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap();
  send(call, m_stepTimeout, &CastPortal::onRemote);
}

void CastPortal::onRemote(QDBusPendingCallWatcher* call) {
  call->deleteLater();
  if (call != m_call) return;
  m_call = nullptr;
  const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
  if (reply.isError()) return fail(failureOf(reply.error()), describe(reply.error()));
  // The reply's descriptor closes with it; the receiver gets one of its own.
  const int fd =
      reply.value().isValid() ? fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
  if (fd < 0) return fail(LiveFailure::NoStream, u"no PipeWire remote"_s);
  m_step = Step::Running;
  Q_EMIT started(fd, m_sources, m_newToken);
}

void CastPortal::onSessionClosed(const QDBusMessage& message) {
  if (m_session.isEmpty() || message.path() != m_session) return;
  const bool running = m_step == Step::Running;
  m_bus.disconnect(kPortalService, m_session, kPortalSessionInterface, u"Closed"_s, this,
                   kClosedSlot);
  m_session.clear();  // closed already: nothing to close
  if (running) {
    reset();
    Q_EMIT sessionClosed();
  } else {
    fail(LiveFailure::Refused, u"the session closed"_s);
  }
}

void CastPortal::close() {
  if (!m_response.handle().isEmpty()) {
    QDBusMessage close = QDBusMessage::createMethodCall(kPortalService, m_response.handle(),
                                                        kPortalRequestInterface, u"Close"_s);
    close.setAutoStartService(false);
    m_bus.send(close);
  }
  reset();
}

void CastPortal::reset() {
  if (!m_session.isEmpty()) {
    m_bus.disconnect(kPortalService, m_session, kPortalSessionInterface, u"Closed"_s, this,
                     kClosedSlot);
    QDBusMessage close = QDBusMessage::createMethodCall(kPortalService, m_session,
                                                        kPortalSessionInterface, u"Close"_s);
    close.setAutoStartService(false);
    m_bus.send(close);
    m_session.clear();
  }
  m_response.unfollow();
  m_timeout.stop();
  m_owner.setWatchedServices({});
  if (m_call) m_call->deleteLater();
  m_call = nullptr;
  m_sources.clear();
  m_step = Step::None;
}

void CastPortal::fail(LiveFailure failure, const QString& detail) {
  reset();
  Q_EMIT failed(failure, detail);
}
