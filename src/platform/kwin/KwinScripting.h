#pragma once
// KWin's scripting calls, as the window layer and the live screen make them: a script loaded from
// a file under a name, run at the path its KWin puts it, and unloaded by that name.

#include <QDBusMessage>
#include <QString>

namespace kwin {

// KWin's name on the session bus.
[[nodiscard]] QString service();

[[nodiscard]] QDBusMessage loadScriptCall(const QString& file, const QString& name);
// The loaded script's id in loadScript's reply; -1 for an error or a refusal.
[[nodiscard]] int loadedScriptId(const QDBusMessage& reply);
// At /Scripting/Script<id>, or where KWin 5 before 5.22 put it, /<id>.
[[nodiscard]] QDBusMessage runScriptCall(int id, bool scriptingPath);
// Whether a run refused at /Scripting/Script<id> is to be asked at /<id> instead.
[[nodiscard]] bool runAtRootInstead(const QDBusMessage& reply, bool scriptingPath);
[[nodiscard]] QDBusMessage unloadScriptCall(const QString& name);
// Answered with whether KWin has a script of that name loaded.
[[nodiscard]] QDBusMessage isScriptLoadedCall(const QString& name);

}  // namespace kwin
