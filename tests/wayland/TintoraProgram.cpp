#include "TintoraProgram.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include "WaylandSession.h"
#include "platform/Services.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kExitTimeoutMs = 10000;
constexpr int kTypeDelayMs = 20;
// Long enough for a few pointer moves, which start once the key is surely down.
constexpr int kCtrlHoldMs = 3000;
constexpr int kCtrlSettleMs = 500;

void collectWindows(const QJsonObject& node, bool native, std::vector<AppWindow>& windows) {
  if (node.contains(u"shell"_s)) {
    const bool ours =
        native ? node.value(u"app_id"_s).toString() == QLatin1StringView(kApplicationId)
               : node.value(u"window_properties"_s).toObject().value(u"class"_s).toString() ==
                     u"Tintora"_s;
    const QJsonObject r = node.value(u"rect"_s).toObject();
    if (ours && node.value(u"visible"_s).toBool())
      windows.push_back({node.value(u"name"_s).toString(),
                         QRect(r.value(u"x"_s).toInt(), r.value(u"y"_s).toInt(),
                               r.value(u"width"_s).toInt(), r.value(u"height"_s).toInt()),
                         node.value(u"fullscreen_mode"_s).toInt() != 0,
                         node.value(u"focused"_s).toBool()});
  }
  for (const QString& children : {u"nodes"_s, u"floating_nodes"_s}) {
    for (const QJsonValue child : node.value(children).toArray())
      collectWindows(child.toObject(), native, windows);
  }
}

}  // namespace

const QString TintoraProgram::kMainTitle = u"Tintora"_s;

TintoraProgram::TintoraProgram(WaylandSession& session, bool native, QString binary)
    : m_session(session), m_native(native), m_binary(std::move(binary)) {}

TintoraProgram::~TintoraProgram() {
  if (m_process.state() != QProcess::NotRunning) {
    m_process.kill();
    m_process.waitForFinished(kExitTimeoutMs);
  }
}

QString TintoraProgram::folder() const {
  return m_session.folder() + u"/program"_s;
}

bool TintoraProgram::start(const QStringList& arguments) {
  if (!m_native && m_session.xwaylandDisplay().isEmpty()) return false;
  // Copied by its user, so that the folder is the user's to write setting.ini into.
  if (!m_session
           .runAsUser(u"sh"_s,
                      {u"-c"_s, u"rm -rf \"$1\" && mkdir \"$1\" && cp \"$2\" \"$1\"/tintora"_s,
                       u"sh"_s, folder(), m_session.readableByUser(m_binary)})
           .ok())
    return false;
  QProcessEnvironment env = m_session.environment();
  if (m_native) env.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
  env.insert(m_env);
  return m_session.startAsUser(m_process, folder() + u"/tintora"_s, arguments, env);
}

void TintoraProgram::expectExitCode() {
  if (const QString asan = qEnvironmentVariable("ASAN_OPTIONS"); m_native && !asan.isEmpty())
    setEnvironment(u"ASAN_OPTIONS"_s, asan + u":detect_leaks=0"_s);
}

int TintoraProgram::waitForExit() {
  if (!m_process.waitForFinished(kExitTimeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
    return -1;
  return m_process.exitCode();
}

std::vector<AppWindow> TintoraProgram::windows() const {
  std::vector<AppWindow> found;
  collectWindows(m_session.swayQuery(u"get_tree"_s).object(), m_native, found);
  return found;
}

std::optional<AppWindow> TintoraProgram::window(const QString& title) const {
  for (const AppWindow& w : windows()) {
    if (w.title == title && !w.fullscreen) return w;
  }
  return std::nullopt;
}

std::optional<AppWindow> TintoraProgram::still() const {
  for (const AppWindow& w : windows()) {
    if (w.fullscreen) return w;
  }
  return std::nullopt;
}

bool TintoraProgram::press(const QString& keysym, const QStringList& modifiers) {
  if (m_native) return m_session.key(keysym, modifiers);
  return m_session.xdotool({u"key"_s, (modifiers + QStringList{keysym}).join(u'+')}).ok();
}

bool TintoraProgram::type(const QString& text) {
  if (m_native) return m_session.typeText(text);
  return m_session.xdotool({u"type"_s, u"--delay"_s, QString::number(kTypeDelayMs), text}).ok();
}

bool TintoraProgram::holdingCtrl(const std::function<bool()>& action) {
  if (!m_native) {
    const bool pressed = m_session.xdotool({u"keydown"_s, u"ctrl"_s}).ok();
    const bool done = pressed && action();
    return m_session.xdotool({u"keyup"_s, u"ctrl"_s}).ok() && done;
  }
  // Held for a while, and the action runs once the key is surely down.
  QProcess holder;
  if (!m_session.holdModifier(holder, u"ctrl"_s, kCtrlHoldMs)) return false;
  QThread::msleep(kCtrlSettleMs);
  const bool done = action();
  return holder.waitForFinished(kCtrlHoldMs + kExitTimeoutMs) && holder.exitCode() == 0 && done;
}

bool TintoraProgram::close() {
  const QString criteria = m_native ? u"[app_id=\"%1\"]"_s.arg(QLatin1StringView(kApplicationId))
                                    : u"[class=\"Tintora\"]"_s;
  return m_session.swaymsg({criteria + u" kill"_s}).ok() &&
         m_process.waitForFinished(kExitTimeoutMs);
}

QByteArray TintoraProgram::settings() const {
  QFile file(settingsFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TintoraProgram::errors() {
  return m_process.readAllStandardError();
}
