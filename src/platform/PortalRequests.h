#pragma once
// The desktop portal's request objects, as the back ends that call the portal name them. A
// method that answers later takes a handle_token and answers on the object
// /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER being the caller's unique bus name
// without its colon and with its dots as underscores (":1.42" is "1_42"). A caller subscribes to
// that object's Response before the call, since the answer may come before the call's reply.

#include <QRandomGenerator>
#include <QString>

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
