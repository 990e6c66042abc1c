#include "platform/cast/CastPortal.h"

#include <fcntl.h>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

#include "platform/PortalRequests.h"
#include "platform/dbus/PortalRegistry.h"

using namespace Qt::StringLiterals;

namespace {

const QString kCastInterface = u"org.freedesktop.portal.ScreenCast"_s;

constexpr uint kMonitors = 1;
constexpr uint kPersistUntilRevoked = 2;
constexpr uint kPersistingVersion = 4;  // the interface's version that brought restore tokens

// A failed call, as the cast tells it: a portal, interface or method that is not there is no cast.
LiveFailure failureOf(BusFault fault) {
  switch (fault) {
    case BusFault::NoService:
    case BusFault::NoMethod:
    case BusFault::BadArguments:
      return LiveFailure::NoCast;
    case BusFault::NoAnswer:
      return LiveFailure::NoAnswer;
    default:
      return LiveFailure::Refused;
  }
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
    : QObject(parent), m_bus(bus), m_request(bus), m_session(bus) {
  connect(&m_request, &PortalRequest::answered, this, &CastPortal::onResponse);
  connect(&m_request, &PortalRequest::failed, this,
          [this](BusFault fault, const QString& detail) { fail(failureOf(fault), detail); });
  connect(&m_session, &PortalSession::ended, this, &CastPortal::onSessionEnded);
}

CastPortal::~CastPortal() {
  close();
}

void CastPortal::start(const QString& restoreToken, const QString& parentWindow) {
  if (busy()) return;
  m_step = Step::Offers;
  m_restoreToken = restoreToken;
  m_parentWindow = parentWindow;
  PortalRegistry::whenRegistered(m_bus, this, [this, start = ++m_starts] {
    if (m_step != Step::Offers || start != m_starts) return;
    QDBusMessage getAll = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, u"org.freedesktop.DBus.Properties"_s, u"GetAll"_s);
    getAll << kCastInterface;
    m_call = callBus(m_bus, getAll, m_stepTimeout, this,
                     [this](const QDBusMessage& reply) { onOffers(reply); });
  });
}

void CastPortal::onOffers(const QDBusMessage& reply) {
  m_call = nullptr;
  if (reply.type() == QDBusMessage::ErrorMessage)
    return fail(failureOf(busFaultOf(reply)), describeBusError(reply));
  const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(0));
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
  m_request.send(kCastInterface, method, arguments, std::move(options),
                 step == Step::Start ? m_chooserTimeout : m_stepTimeout);
}

void CastPortal::onResponse(uint response, const QVariantMap& results) {
  if (response == kPortalResponseCancelled) return fail(LiveFailure::Cancelled, u"cancelled"_s);
  if (response != kPortalResponseSuccess)
    return fail(LiveFailure::Refused, u"response %1"_s.arg(response));
  switch (m_step) {
    case Step::CreateSession: {
      const QString session = results.value(u"session_handle"_s).toString();
      if (session.isEmpty()) return fail(LiveFailure::Refused, u"no session handle"_s);
      m_session.open(session);
      QVariantMap options{
          {u"types"_s, kMonitors}, {u"multiple"_s, true}, {u"cursor_mode"_s, m_cursorMode}};
      if (m_version >= kPersistingVersion) {
        options.insert(u"persist_mode"_s, kPersistUntilRevoked);
        if (!m_restoreToken.isEmpty()) options.insert(u"restore_token"_s, m_restoreToken);
      }
      return request(Step::SelectSources, u"SelectSources"_s,
                     {QVariant::fromValue(QDBusObjectPath(m_session.handle()))}, options);
    }
    case Step::SelectSources:
      return request(Step::Start, u"Start"_s,
                     {QVariant::fromValue(QDBusObjectPath(m_session.handle())), m_parentWindow},
                     {});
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
  call << QVariant::fromValue(QDBusObjectPath(m_session.handle())) << QVariantMap();
  m_call = callBus(m_bus, call, m_stepTimeout, this,
                   [this](const QDBusMessage& reply) { onRemote(reply); });
}

void CastPortal::onRemote(const QDBusMessage& reply) {
  m_call = nullptr;
  if (reply.type() == QDBusMessage::ErrorMessage)
    return fail(failureOf(busFaultOf(reply)), describeBusError(reply));
  // The reply's descriptor closes with it; the receiver gets one of its own.
  const auto remote = qdbus_cast<QDBusUnixFileDescriptor>(reply.arguments().value(0));
  const int fd = remote.isValid() ? fcntl(remote.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
  if (fd < 0) return fail(LiveFailure::NoStream, u"no PipeWire remote"_s);
  m_step = Step::Running;
  Q_EMIT started(fd, m_sources, m_newToken);
}

void CastPortal::onSessionEnded(bool portalLeft) {
  if (m_step == Step::Running) {
    reset();
    Q_EMIT sessionClosed();
  } else if (portalLeft) {
    fail(LiveFailure::NoAnswer, u"the portal left the bus"_s);
  } else {
    fail(LiveFailure::Refused, u"the session closed"_s);
  }
}

void CastPortal::close() {
  m_request.close();
  reset();
}

void CastPortal::reset() {
  m_request.close();
  m_session.close();
  if (m_call) m_call->deleteLater();
  m_call = nullptr;
  m_sources.clear();
  m_step = Step::None;
}

void CastPortal::fail(LiveFailure failure, const QString& detail) {
  reset();
  Q_EMIT failed(failure, detail);
}
