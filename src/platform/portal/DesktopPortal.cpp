#include "platform/portal/DesktopPortal.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/PortalParent.h"
#include "platform/PortalRequests.h"
#include "platform/dbus/BusCall.h"
#include "platform/dbus/PortalRegistry.h"
#include "platform/portal/PortalLoader.h"
#include "platform/portal/StillFile.h"

using namespace Qt::StringLiterals;

namespace {

const QString kScreenshotInterface = u"org.freedesktop.portal.Screenshot"_s;
const QString kScreenshotMethod = u"Screenshot"_s;
const QString kPickColorMethod = u"PickColor"_s;

// Where the portal keeps the user's answer to its question whether to allow stills: for a program
// outside a sandbox under the empty app id.
const QString kPermissionStoreService = u"org.freedesktop.impl.portal.PermissionStore"_s;
const QString kPermissionStorePath = u"/org/freedesktop/impl/portal/PermissionStore"_s;
const QString kPermissionStoreInterface = u"org.freedesktop.impl.portal.PermissionStore"_s;
const QString kScreenshotPermission = u"screenshot"_s;  // its table, and its id in the table
const QString kNotFound = u"org.freedesktop.portal.Error.NotFound"_s;

constexpr uint kPickColorVersion = 2;  // the interface's version that brought PickColor
constexpr int kChannelMax = 255;

// A failed call, as the screen portal tells it.
PortalFailure failureOf(BusFault fault) {
  switch (fault) {
    case BusFault::NoService:
      return PortalFailure::NoPortal;
    case BusFault::NoMethod:
      return PortalFailure::NoStill;
    case BusFault::NoAnswer:
      return PortalFailure::NoAnswer;
    default:
      return PortalFailure::Refused;
  }
}

// The methods that the introspection data lists for the interface.
QStringList interfaceMethods(const QString& xml, const QString& interface) {
  QXmlStreamReader reader(xml);
  QStringList methods;
  bool inside = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      if (reader.name() == u"interface")
        inside = reader.attributes().value(u"name"_s) == interface;
      else if (inside && reader.name() == u"method")
        methods << reader.attributes().value(u"name"_s).toString();
    } else if (reader.isEndElement() && reader.name() == u"interface") {
      inside = false;
    }
  }
  return methods;
}

// What the permission store keeps for the still of programs outside a sandbox: a Lookup's
// (a{sas} permissions, v data). Nothing where it has no entry (NotFound), nullopt where the store
// could not be asked or answered something else.
std::optional<QStringList> storedStillPermission(const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ErrorMessage) {
    if (reply.errorName() == kNotFound) return QStringList();
    return std::nullopt;
  }
  const QVariant permissions = reply.arguments().value(0);
  if (permissions.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
  const auto argument = permissions.value<QDBusArgument>();
  if (argument.currentSignature() != u"a{sas}"_s) return std::nullopt;
  QStringList stored;
  argument.beginMap();
  while (!argument.atEnd()) {
    QString app;
    QStringList values;
    argument.beginMapEntry();
    argument >> app >> values;
    argument.endMapEntry();
    if (app.isEmpty()) stored = values;
  }
  argument.endMap();
  return stored;
}

}  // namespace

DesktopPortal::DesktopPortal(const QDBusConnection& bus, QObject* parent)
    : ScreenPortal(parent), m_bus(bus), m_request(bus) {
  connect(&m_request, &PortalRequest::answered, this, &DesktopPortal::onResponse);
  connect(&m_request, &PortalRequest::failed, this,
          [this](BusFault fault, const QString& detail) { fail(failureOf(fault), detail); });
}

// A request left open is closed with its PortalRequest.
DesktopPortal::~DesktopPortal() = default;

void DesktopPortal::requestOffers() {
  if (busy()) return;
  m_method = Method::Offers;
  PortalRegistry::whenRegistered(m_bus, this, [this, conversation = ++m_conversation] {
    if (m_method != Method::Offers || conversation != m_conversation) return;
    askOffers();
  });
}

void DesktopPortal::askOffers() {
  const QDBusMessage introspect = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s);
  QDBusMessage version = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
  version << kScreenshotInterface << u"version"_s;
  const unsigned conversation = m_conversation;
  const auto answered = [this, conversation](std::optional<QDBusMessage>* reply) {
    return [this, conversation, reply](const QDBusMessage& message) {
      if (m_method != Method::Offers || conversation != m_conversation) return;
      *reply = message;
      onQueryFinished();
    };
  };
  m_introspectionReply.reset();
  m_versionReply.reset();
  m_introspection =
      callBus(m_bus, introspect, m_queryTimeout, this, answered(&m_introspectionReply));
  m_version = callBus(m_bus, version, m_queryTimeout, this, answered(&m_versionReply));
}

void DesktopPortal::onQueryFinished() {
  if (!m_introspectionReply || !m_versionReply) return;
  const QDBusPendingReply<QString> introspection = *m_introspectionReply;
  const QDBusPendingReply<QDBusVariant> version = *m_versionReply;
  m_introspection = m_version = nullptr;
  finish();
  readOffers(introspection, version);
}

// A question left unanswered is the portal not answering, not a method the less; but where the
// still is offered, the version that only PickColor needs is not waited for.
void DesktopPortal::readOffers(const QDBusPendingReply<QString>& introspection,
                               const QDBusPendingReply<QDBusVariant>& version) {
  PortalOffer offer;
  if (introspection.isError()) {
    if (failureOf(busFaultOf(introspection.error())) == PortalFailure::NoAnswer)
      return fail(PortalFailure::NoAnswer, describeBusError(introspection.error()));
    Q_EMIT offersRead(offer);
    return;
  }
  offer.portal = true;
  const QStringList methods = interfaceMethods(introspection.value(), kScreenshotInterface);
  offer.still = methods.contains(kScreenshotMethod);
  if (methods.contains(kPickColorMethod)) {
    if (version.isError() && busFaultOf(version.error()) == BusFault::NoAnswer && !offer.still)
      return fail(PortalFailure::NoAnswer, u"version: "_s + describeBusError(version.error()));
    offer.pickColor = !version.isError() && version.value().variant().toUInt() >= kPickColorVersion;
  }
  Q_EMIT offersRead(offer);
}

void DesktopPortal::requestStill(QWindow* parent) {
  request(Method::Screenshot, parent);
}

void DesktopPortal::requestPickedColor(QWindow* parent) {
  request(Method::PickColor, parent);
}

void DesktopPortal::request(Method method, QWindow* parent) {
  if (busy()) return;
  m_method = method;
  m_requested = std::chrono::system_clock::now();
  m_waiting.start();
  QVariantMap options;
  if (method == Method::Screenshot) options.insert(u"interactive"_s, false);
  // The window is named now: it may be gone by the time the call is sent.
  m_request.send(kScreenshotInterface,
                 method == Method::Screenshot ? kScreenshotMethod : kPickColorMethod,
                 {portalParentWindow(parent)}, std::move(options),
                 method == Method::Screenshot ? m_stillTimeout : m_colorTimeout);
}

void DesktopPortal::onResponse(uint response, const QVariantMap& results) {
  if (m_method != Method::Screenshot && m_method != Method::PickColor) return;
  const Method method = m_method;
  if (response == kPortalResponseCancelled) {
    const bool tooSoon = method == Method::Screenshot &&
                         std::chrono::milliseconds(m_waiting.elapsed()) < kSoonestPersonalAnswer;
    return fail(tooSoon ? PortalFailure::NotTaken : PortalFailure::Cancelled,
                u"cancelled after %1 ms"_s.arg(QString::number(m_waiting.elapsed())));
  }
  if (response == kPortalResponseOther && method == Method::Screenshot)
    return askWhyRefused(u"response %1"_s.arg(QString::number(response)));
  if (response != kPortalResponseSuccess)
    return fail(PortalFailure::Refused, u"response %1"_s.arg(QString::number(response)));
  if (method == Method::Screenshot)
    takeStill(results);
  else
    takeColor(results);
}

// The request is over; what is left is the question to the store, bounded by its own timeout.
void DesktopPortal::askWhyRefused(const QString& detail) {
  m_refusal = detail;
  QDBusMessage lookup = QDBusMessage::createMethodCall(
      kPermissionStoreService, kPermissionStorePath, kPermissionStoreInterface, u"Lookup"_s);
  lookup << kScreenshotPermission << kScreenshotPermission;
  m_permission = callBus(m_bus, lookup, m_queryTimeout, this,
                         [this](const QDBusMessage& reply) { onPermissionRead(reply); });
}

void DesktopPortal::onPermissionRead(const QDBusMessage& reply) {
  m_permission = nullptr;
  const std::optional<QStringList> stored = storedStillPermission(reply);
  const QString detail = m_refusal + u"; permission store: "_s +
                         (reply.type() == QDBusMessage::ErrorMessage ? reply.errorName()
                          : stored ? u"[%1]"_s.arg(stored->join(u", "_s))
                                   : u"answered "_s + reply.signature());
  if (!stored) return fail(PortalFailure::Refused, detail);
  if (stored->contains(u"no"_s)) return fail(PortalFailure::Denied, detail);
  // Nothing kept: the question went unanswered. A kept yes leaves another refusal.
  fail(stored->isEmpty() ? PortalFailure::Unanswered : PortalFailure::Refused, detail);
}

void DesktopPortal::takeStill(const QVariantMap& results) {
  const QString uri = results.value(u"uri"_s).toString();
  const QImage still = takeStillFile(uri, m_requested);
  if (still.isNull()) return fail(PortalFailure::BadFile, uri);
  finish();
  Q_EMIT stillTaken(still);
}

void DesktopPortal::takeColor(const QVariantMap& results) {
  const QVariant value = results.value(u"color"_s);
  if (value.metaType() != QMetaType::fromType<QDBusArgument>())
    return fail(PortalFailure::BadColor,
                value.typeName() ? QString::fromLatin1(value.typeName()) : u"no colour"_s);
  const auto argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != u"(ddd)"_s)
    return fail(PortalFailure::BadColor, argument.currentSignature());
  double channels[3] = {};
  argument.beginStructure();
  argument >> channels[0] >> channels[1] >> channels[2];
  argument.endStructure();
  int rgb[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(channels[i])) return fail(PortalFailure::BadColor, u"not a number"_s);
    rgb[i] = qRound(std::clamp(channels[i], 0.0, 1.0) * kChannelMax);
  }
  finish();
  Q_EMIT colorPicked(QColor(rgb[0], rgb[1], rgb[2]));
}

void DesktopPortal::finish() {
  m_request.close();
  for (QDBusPendingCallWatcher** call : {&m_introspection, &m_version, &m_permission}) {
    if (*call) (*call)->deleteLater();
    *call = nullptr;
  }
  m_method = Method::None;
}

void DesktopPortal::fail(PortalFailure failure, const QString& detail) {
  finish();
  Q_EMIT failed(failure, detail);
}

std::unique_ptr<ScreenPortal> sessionBusPortal(
    std::optional<std::chrono::milliseconds> answerTimeout) {
  auto portal = std::make_unique<DesktopPortal>(PortalRegistry::sessionBus());
  if (answerTimeout) portal->setAnswerTimeout(*answerTimeout);
  return portal;
}
