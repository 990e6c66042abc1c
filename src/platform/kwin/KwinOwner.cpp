#include "platform/kwin/KwinOwner.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/kwin/KwinScripting.h"

using namespace Qt::StringLiterals;

KwinOwner::KwinOwner(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_watcher(kwin::service(), bus, QDBusServiceWatcher::WatchForOwnerChange) {
  connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString& oldOwner, const QString& newOwner) {
            m_changed = true;
            m_owner = newOwner;
            if (!oldOwner.isEmpty()) Q_EMIT lost(!newOwner.isEmpty());
          });
  QDBusMessage ask =
      QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                     u"org.freedesktop.DBus"_s, u"GetNameOwner"_s);
  ask << kwin::service();
  auto* asked = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
  connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    // NameHasNoOwner where KWin is not on the bus: no owner, until one comes.
    const QDBusPendingReply<QString> reply = *done;
    if (!m_changed && reply.isValid()) m_owner = reply.value();
  });
}
