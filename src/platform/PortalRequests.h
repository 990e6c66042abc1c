#pragma once
// The desktop portal's request objects, as the back ends that call the portal name them. A
// method that answers later takes a handle_token and answers on the object
// /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER being the caller's unique bus name
// without its colon and with its dots as underscores (":1.42" is "1_42"). A caller subscribes to
// that object's Response before the call, since the answer may come before the call's reply.

#include <QRandomGenerator>
#include <QString>

// The portal's service, its one object, and the interfaces of its requests and sessions.
inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kPortalRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString kPortalSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// A request's Response: 0 success, 1 cancelled by the user, 2 ended another way.
inline constexpr unsigned kPortalResponseSuccess = 0;
inline constexpr unsigned kPortalResponseCancelled = 1;
inline constexpr unsigned kPortalResponseOther = 2;

// A token that no other request of this process uses.
[[nodiscard]] inline QString freshPortalToken() {
  return QStringLiteral("tintora_") + QString::number(QRandomGenerator::global()->generate64(), 16);
}

[[nodiscard]] inline QString portalRequestPath(const QString& uniqueName, const QString& token) {
  QString sender = uniqueName;
  if (sender.startsWith(u':')) sender.remove(0, 1);
  return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender.replace(u'.', u'_') +
         u'/' + token;
}
