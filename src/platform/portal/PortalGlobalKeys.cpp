#include "platform/portal/PortalGlobalKeys.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QKeySequence>

#include "platform/PortalParent.h"
#include "platform/PortalRequests.h"
#include "platform/dbus/PortalRegistry.h"
#include "platform/portal/PortalLoader.h"

using namespace Qt::StringLiterals;

namespace {

const QString kKeysInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;
const char* const kActivatedSlot = SLOT(onActivated(QDBusMessage));
const char* const kDeactivatedSlot = SLOT(onDeactivated(QDBusMessage));

// BindShortcuts's shortcuts, a(sa{sv}).
struct Shortcut {
  QString name;
  QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.name << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.name >> shortcut.properties;
  argument.endStructure();
  return argument;
}

}  // namespace

Q_DECLARE_METATYPE(Shortcut)

PortalGlobalKeys::PortalGlobalKeys(const QDBusConnection& bus, QObject* parent)
    : GlobalKeys(parent), m_bus(bus), m_request(bus), m_session(bus) {
  qDBusRegisterMetaType<Shortcut>();
  qDBusRegisterMetaType<QList<Shortcut>>();
  connect(&m_request, &PortalRequest::answered, this, &PortalGlobalKeys::onResponse);
  connect(&m_request, &PortalRequest::failed, this,
          [this](BusFault, const QString& detail) { giveUp(detail); });
  // The desktop took the keys back, or its portal went: nothing is bound any more, and the next
  // bind opens a session anew.
  connect(&m_session, &PortalSession::ended, this, &PortalGlobalKeys::stopHearing);
}

PortalGlobalKeys::~PortalGlobalKeys() {
  unbind();
}

// Desktops write a shortcut's trigger with xkbcommon's keysym names, which are Qt's portable
// names for the function keys but not for Escape or Return.
QString PortalGlobalKeys::nameOf(Qt::Key key) {
  switch (key) {
    case Qt::Key_Escape:
      return u"Escape"_s;
    case Qt::Key_Return:
      return u"Return"_s;
    default:
      return QKeySequence(key).toString(QKeySequence::PortableText);
  }
}

void PortalGlobalKeys::bind(const QList<std::pair<Qt::Key, QString>>& keys, QWindow* parent) {
  m_wanted = keys;
  m_parentWindow = portalParentWindow(parent);
  if (m_unavailable || m_creating) return;
  if (m_session.isOpen()) return bindInSession();
  m_creating = true;
  request(u"CreateSession"_s, {}, {{u"session_handle_token"_s, freshPortalToken()}});
}

void PortalGlobalKeys::unbind() {
  m_wanted.clear();
  // A session still being created is closed once it is there.
  if (!m_creating) closeSession();
}

// Unbounded: the desktop may ask the user which triggers to bind.
void PortalGlobalKeys::request(const QString& method, const QList<QVariant>& arguments,
                               QVariantMap options) {
  m_request.send(kKeysInterface, method, arguments, std::move(options),
                 std::chrono::milliseconds(0));
}

void PortalGlobalKeys::onResponse(uint response, const QVariantMap& results) {
  if (response != kPortalResponseSuccess) return giveUp(u"response %1"_s.arg(response));
  if (!std::exchange(m_creating, false)) return;  // the keys are bound
  const QString session = results.value(u"session_handle"_s).toString();
  if (session.isEmpty()) return giveUp(u"no session handle"_s);
  m_session.open(session);
  m_bus.connect(kPortalService, kPortalPath, kKeysInterface, u"Activated"_s, this, kActivatedSlot);
  m_bus.connect(kPortalService, kPortalPath, kKeysInterface, u"Deactivated"_s, this,
                kDeactivatedSlot);
  if (m_wanted.isEmpty()) return closeSession();
  bindInSession();
}

void PortalGlobalKeys::bindInSession() {
  QList<Shortcut> shortcuts;
  for (const auto& [key, description] : m_wanted)
    shortcuts.append(
        {nameOf(key), {{u"description"_s, description}, {u"preferred_trigger"_s, nameOf(key)}}});
  request(u"BindShortcuts"_s,
          {QVariant::fromValue(QDBusObjectPath(m_session.handle())), QVariant::fromValue(shortcuts),
           m_parentWindow},
          {});
}

void PortalGlobalKeys::closeSession() {
  m_request.close();
  if (!m_session.isOpen()) return;
  stopHearing();
  m_session.close();
}

void PortalGlobalKeys::stopHearing() {
  m_bus.disconnect(kPortalService, kPortalPath, kKeysInterface, u"Activated"_s, this,
                   kActivatedSlot);
  m_bus.disconnect(kPortalService, kPortalPath, kKeysInterface, u"Deactivated"_s, this,
                   kDeactivatedSlot);
}

void PortalGlobalKeys::giveUp(const QString& why) {
  qWarning("global keys: %s", qPrintable(why));
  m_unavailable = true;
  m_creating = false;
  closeSession();
}

// Activated and Deactivated: (o session_handle, s shortcut_id, t timestamp, a{sv} options).
bool PortalGlobalKeys::fromThisSession(const QDBusMessage& message, Qt::Key& key) const {
  const QList<QVariant> args = message.arguments();
  if (!m_session.isOpen() || args.size() < 2 ||
      args[0].value<QDBusObjectPath>().path() != m_session.handle())
    return false;
  const QString name = args[1].toString();
  for (const auto& [wanted, description] : m_wanted) {
    if (nameOf(wanted) != name) continue;
    key = wanted;
    return true;
  }
  return false;
}

void PortalGlobalKeys::onActivated(const QDBusMessage& message) {
  if (Qt::Key key{}; fromThisSession(message, key)) Q_EMIT pressed(key);
}

void PortalGlobalKeys::onDeactivated(const QDBusMessage& message) {
  if (Qt::Key key{}; fromThisSession(message, key)) Q_EMIT released(key);
}

std::unique_ptr<GlobalKeys> sessionBusGlobalKeys() {
  return std::make_unique<PortalGlobalKeys>(PortalRegistry::sessionBus());
}
