#include "platform/dbus/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

#include "platform/PortalRequests.h"
#include "platform/dbus/PortalRegistry.h"

using namespace Qt::StringLiterals;

namespace {

// The slot's parameters are the signal's (ua{sv}) and the message, to see which request it is.
const char* const kResponseSlot = SLOT(onResponse(uint, QVariantMap, QDBusMessage));

}  // namespace

PortalRequest::PortalRequest(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
  m_timeout.setSingleShot(true);
  connect(&m_timeout, &QTimer::timeout, this, [this] {
    closeAtPortal();
    fail(BusFault::NoAnswer, u"no response within %1 ms"_s.arg(
                                 QString::number(m_timeout.intervalAsDuration().count())));
  });
  m_owner.setConnection(m_bus);
  m_owner.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  connect(&m_owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString& oldOwner, const QString&) {
            if (m_active && !oldOwner.isEmpty())
              fail(BusFault::NoAnswer, u"the portal left the bus"_s);
          });
}

PortalRequest::~PortalRequest() {
  // A request left open would keep the portal's dialog or capture going for nobody.
  close();
}

void PortalRequest::send(const QString& interface, const QString& method, QList<QVariant> arguments,
                         QVariantMap options, std::chrono::milliseconds timeout) {
  close();
  m_active = true;
  m_owner.setWatchedServices({kPortalService});
  if (timeout.count() > 0) m_timeout.start(timeout);
  PortalRegistry::whenRegistered(
      m_bus, this,
      [this, interface, method, arguments = std::move(arguments), options = std::move(options),
       timeout, generation = ++m_generation]() mutable {
        if (!m_active || generation != m_generation) return;
        const QString token = freshPortalToken();
        options.insert(u"handle_token"_s, token);
        follow(portalRequestPath(m_bus.baseService(), token));
        QDBusMessage call =
            QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
        arguments << options;
        call.setArguments(arguments);
        // Unbounded requests still get a reply to the call itself within D-Bus's own time.
        m_call = callBus(m_bus, call, timeout.count() > 0 ? timeout : std::chrono::milliseconds(-1),
                         this, [this, generation](const QDBusMessage& reply) {
                           if (generation != m_generation) return;
                           m_call = nullptr;
                           if (reply.type() == QDBusMessage::ErrorMessage)
                             return fail(busFaultOf(reply), describeBusError(reply));
                           const QString handle =
                               reply.arguments().value(0).value<QDBusObjectPath>().path();
                           if (!handle.isEmpty() && handle != m_handle) follow(handle);
                         });
      });
}

void PortalRequest::follow(const QString& handle) {
  if (!m_handle.isEmpty())
    m_bus.disconnect(kPortalService, m_handle, kPortalRequestInterface, u"Response"_s, this,
                     kResponseSlot);
  m_handle = handle;
  m_bus.connect(kPortalService, m_handle, kPortalRequestInterface, u"Response"_s, this,
                kResponseSlot);
}

void PortalRequest::onResponse(uint response, const QVariantMap& results,
                               const QDBusMessage& message) {
  if (!m_active || m_handle.isEmpty() || message.path() != m_handle) return;
  end();
  Q_EMIT answered(response, results);
}

void PortalRequest::close() {
  if (!m_active) return;
  closeAtPortal();
  end();
}

void PortalRequest::closeAtPortal() {
  if (m_handle.isEmpty()) return;
  QDBusMessage close =
      QDBusMessage::createMethodCall(kPortalService, m_handle, kPortalRequestInterface, u"Close"_s);
  close.setAutoStartService(false);
  m_bus.send(close);
}

void PortalRequest::end() {
  m_active = false;
  ++m_generation;
  m_timeout.stop();
  m_owner.setWatchedServices({});
  if (!m_handle.isEmpty())
    m_bus.disconnect(kPortalService, m_handle, kPortalRequestInterface, u"Response"_s, this,
                     kResponseSlot);
  m_handle.clear();
  if (m_call) m_call->deleteLater();
  m_call = nullptr;
}

void PortalRequest::fail(BusFault fault, const QString& detail) {
  if (!m_active) return;
  end();
  Q_EMIT failed(fault, detail);
}
