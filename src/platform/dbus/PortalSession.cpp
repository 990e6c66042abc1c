#include "platform/dbus/PortalSession.h"

#include <QDBusMessage>

#include "platform/PortalRequests.h"

using namespace Qt::StringLiterals;

namespace {

const char* const kClosedSlot = SLOT(onClosed(QDBusMessage));

}  // namespace

PortalSession::PortalSession(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
  m_owner.setConnection(m_bus);
  m_owner.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  connect(&m_owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString& oldOwner, const QString&) {
            if (m_handle.isEmpty() || oldOwner.isEmpty()) return;
            forget();
            Q_EMIT ended(true);
          });
}

PortalSession::~PortalSession() {
  close();
}

void PortalSession::open(const QString& handle) {
  close();
  m_handle = handle;
  m_owner.setWatchedServices({kPortalService});
  m_bus.connect(kPortalService, m_handle, kPortalSessionInterface, u"Closed"_s, this, kClosedSlot);
}

void PortalSession::onClosed(const QDBusMessage& message) {
  if (m_handle.isEmpty() || message.path() != m_handle) return;
  forget();
  Q_EMIT ended(false);
}

void PortalSession::close() {
  if (m_handle.isEmpty()) return;
  QDBusMessage close =
      QDBusMessage::createMethodCall(kPortalService, m_handle, kPortalSessionInterface, u"Close"_s);
  close.setAutoStartService(false);
  m_bus.send(close);
  forget();
}

void PortalSession::forget() {
  m_bus.disconnect(kPortalService, m_handle, kPortalSessionInterface, u"Closed"_s, this,
                   kClosedSlot);
  m_owner.setWatchedServices({});
  m_handle.clear();
}
