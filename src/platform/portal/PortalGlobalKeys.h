#pragma once
// Global keys through the desktop portal's GlobalShortcuts interface: bind() opens a session
// (CreateSession) and binds the keys in it (BindShortcuts), each under the name of its key and
// with that key as the trigger it prefers; unbind() closes the session, which gives them back.
// The desktop may bind other triggers or none: what it then sends is Activated and Deactivated
// with a shortcut's name, heard only from the portal itself and for this session alone.
//
// Nothing is asked before the first bind(), which first tells the portal the program's app id
// (PortalRegistry): GNOME binds nothing for a program without one. A portal without the interface,
// or one that refuses, leaves nothing bound and is not asked again in this run.

#include <QDBusConnection>

#include "platform/GlobalKeys.h"
#include "platform/dbus/PortalRequest.h"
#include "platform/dbus/PortalSession.h"

class QDBusMessage;

class PortalGlobalKeys : public GlobalKeys {
  Q_OBJECT
 public:
  explicit PortalGlobalKeys(const QDBusConnection& bus, QObject* parent = nullptr);
  ~PortalGlobalKeys() override;

  void bind(const QList<std::pair<Qt::Key, QString>>& keys, QWindow* parent) override;
  void unbind() override;

  // The names under which keys are bound: their keysym names, as the desktop writes triggers.
  [[nodiscard]] static QString nameOf(Qt::Key key);

 private Q_SLOTS:
  void onActivated(const QDBusMessage& message);
  void onDeactivated(const QDBusMessage& message);

 private:
  void request(const QString& method, const QList<QVariant>& arguments, QVariantMap options);
  void onResponse(uint response, const QVariantMap& results);
  void bindInSession();
  void closeSession();
  void stopHearing();
  void giveUp(const QString& why);
  [[nodiscard]] bool fromThisSession(const QDBusMessage& message, Qt::Key& key) const;

  QDBusConnection m_bus;
  QList<std::pair<Qt::Key, QString>> m_wanted;  // bound once the session is there
  QString m_parentWindow;                       // the window they are bound for
  PortalRequest m_request;                      // CreateSession's or BindShortcuts's
  PortalSession m_session;
  bool m_creating = false;
  bool m_unavailable = false;  // the desktop has no such keys, or refused them
};
