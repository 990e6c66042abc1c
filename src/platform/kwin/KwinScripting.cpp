#include "platform/kwin/KwinScripting.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

const QString kScriptingPath = u"/Scripting"_s;
const QString kScripting = u"org.kde.kwin.Scripting"_s;
const QString kScript = u"org.kde.kwin.Script"_s;

// KWin runs, or nothing is asked: the bus starts no KWin of its own.
QDBusMessage kwinCall(const QString& path, const QString& interface, const QString& method) {
  QDBusMessage call = QDBusMessage::createMethodCall(kwin::service(), path, interface, method);
  call.setAutoStartService(false);
  return call;
}

}  // namespace

namespace kwin {

QString service() {
  return u"org.kde.KWin"_s;
}

QDBusMessage loadScriptCall(const QString& file, const QString& name) {
  QDBusMessage call = kwinCall(kScriptingPath, kScripting, u"loadScript"_s);
  call << file << name;
  return call;
}

int loadedScriptId(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return -1;
  bool number = false;
  const int id = reply.arguments().first().toInt(&number);
  return number && id >= 0 ? id : -1;
}

QDBusMessage runScriptCall(int id, bool scriptingPath) {
  const QString path = scriptingPath ? u"/Scripting/Script%1"_s.arg(id) : u"/%1"_s.arg(id);
  return kwinCall(path, kScript, u"run"_s);
}

bool runAtRootInstead(const QDBusMessage& reply, bool scriptingPath) {
  const QString error = reply.errorName();
  return scriptingPath && (error == u"org.freedesktop.DBus.Error.UnknownObject"_s ||
                           error == u"org.freedesktop.DBus.Error.UnknownMethod"_s);
}

QDBusMessage unloadScriptCall(const QString& name) {
  QDBusMessage call = kwinCall(kScriptingPath, kScripting, u"unloadScript"_s);
  call << name;
  return call;
}

QDBusMessage isScriptLoadedCall(const QString& name) {
  QDBusMessage call = kwinCall(kScriptingPath, kScripting, u"isScriptLoaded"_s);
  call << name;
  return call;
}

}  // namespace kwin
