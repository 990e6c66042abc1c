#include "WaylandSession.h"

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>
#include <csignal>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// sway refuses to run as root, so a root test runs the session as this user (nobody).
constexpr uid_t kUserId = 65534;
constexpr gid_t kGroupId = 65534;
constexpr int kStartTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 3000;
constexpr int kCommandTimeoutMs = 10000;
constexpr int kPollMs = 10;
constexpr qsizetype kLogTail = 3000;
// wtype's first key may be lost unless the compositor has its keymap first.
constexpr int kKeymapSettleMs = 100;
const QString kCursorTheme = u"tintora-test"_s;
constexpr quint32 kCursorSize = 24;
const QString kPortalDir = u"/usr/libexec"_s;

bool runningAsRoot() {
  return geteuid() == 0;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    if (done()) return true;
    if (timer.elapsed() >= timeoutMs) return false;
    QThread::msleep(kPollMs);
  }
}

// Files the session's programs write must belong to its user.
bool giveToUser(const QString& path) {
  if (!runningAsRoot()) return true;
  return chown(QFile::encodeName(path).constData(), kUserId, kGroupId) == 0;
}

bool writeFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size() &&
         file.flush() && giveToUser(path);
}

bool makeFolder(const QString& path, QFile::Permissions permissions) {
  return QDir().mkpath(path) && QFile::setPermissions(path, permissions) && giveToUser(path);
}

void appendUint32(QByteArray& data, quint32 value) {
  const quint32 little = qToLittleEndian(value);
  data.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// An Xcursor file whose images light one pixel alone, their hot spot, in premultiplied ARGB: one
// of a pixel at the nominal size, and one of 2 x 2 pixels at twice that size. A compositor at
// scale 2 takes the larger, whose pixels are physical ones there; sway 1.10 draws a smaller image
// at half a logical pixel, which comes out as none.
QByteArray onePixelCursor(QColor colour) {
  constexpr quint32 kMagic = 0x72756358;  // "Xcur"
  constexpr quint32 kFileHeaderSize = 16;
  constexpr quint32 kFileVersion = 0x10000;
  constexpr quint32 kImageType = 0xfffd0002;
  constexpr quint32 kImageHeaderSize = 36;
  constexpr quint32 kImageVersion = 1;
  constexpr quint32 kTocEntrySize = 12;
  constexpr quint32 kSides[] = {1, 2};
  const quint32 pixel = colour.isValid()
                            ? (quint32(colour.alpha()) << 24) |
                                  (quint32(colour.red() * colour.alpha() / 255) << 16) |
                                  (quint32(colour.green() * colour.alpha() / 255) << 8) |
                                  quint32(colour.blue() * colour.alpha() / 255)
                            : 0;
  QByteArray data;
  const quint32 images = quint32(std::size(kSides));
  for (const quint32 value : {kMagic, kFileHeaderSize, kFileVersion, images})
    appendUint32(data, value);
  quint32 position = kFileHeaderSize + images * kTocEntrySize;
  for (const quint32 side : kSides) {
    for (const quint32 value : {kImageType, side * kCursorSize, position})
      appendUint32(data, value);
    position += kImageHeaderSize + side * side * 4;
  }
  for (const quint32 side : kSides) {
    // Header, type, nominal size, version, width, height, hot spot x and y, frame delay.
    for (const quint32 value :
         {kImageHeaderSize, kImageType, side * kCursorSize, kImageVersion, side, side, 0u, 0u, 0u})
      appendUint32(data, value);
    for (quint32 i = 0; i < side * side; ++i) appendUint32(data, i == 0 ? pixel : 0);
  }
  return data;
}

// The shapes that sway, toolkits and Xwayland ask for; a shape missing from the theme would let a
// toolkit fall back to a visible built-in one.
const QStringList kCursorNames =
    QString(
        u"default left_ptr arrow top_left_arrow text xterm ibeam pointer hand1 hand2 "
        u"pointing_hand crosshair cross tcross wait watch progress left_ptr_watch help "
        u"question_arrow move fleur all-scroll grab grabbing closedhand openhand not-allowed "
        u"forbidden no-drop copy alias col-resize row-resize split_h split_v n-resize s-resize "
        u"e-resize w-resize ne-resize nw-resize se-resize sw-resize ew-resize ns-resize "
        u"nesw-resize nwse-resize size_hor size_ver size_bdiag size_fdiag size_all "
        u"sb_h_double_arrow sb_v_double_arrow top_side bottom_side left_side right_side "
        u"top_left_corner top_right_corner bottom_left_corner bottom_right_corner X_cursor "
        u"pirate context-menu cell vertical-text zoom-in zoom-out dnd-move dnd-copy dnd-link "
        u"dnd-none whats_this up_arrow"_s)
        .split(u' ');

QString tailOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  if (file.size() > kLogTail) file.seek(file.size() - kLogTail);
  return QString::fromUtf8(file.readAll()).trimmed();
}

// The environment variables of a desktop session, which a session of ours sets itself.
bool isSessionVariable(const QString& name) {
  static const QStringList kNames =
      u"DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET XAUTHORITY DBUS_SESSION_BUS_ADDRESS SWAYSOCK "
      u"I3SOCK QT_QPA_PLATFORM HOME USER LOGNAME TMPDIR GDK_BACKEND DESKTOP_SESSION"_s.split(u' ');
  return kNames.contains(name) || name.startsWith(u"XDG_"_s) || name.startsWith(u"XCURSOR_"_s) ||
         name.startsWith(u"WLR_"_s);
}

// Signals the process group that a process of ours leads; never our own group, as a pid of 0
// would.
void signalGroup(const QProcess& process, int signal) {
  const qint64 pid = process.processId();
  if (pid > 0) kill(-pid_t(pid), signal);
}

// Numbers as sway and the pointer read them, with all the digits a fraction needs.
QString number(double value) {
  return QString::number(value, 'g', 12);
}

QString buttonName(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton:
      return u"right"_s;
    case Qt::MiddleButton:
      return u"middle"_s;
    default:
      return u"left"_s;
  }
}

QJsonObject findNode(const QJsonObject& node, const QString& name) {
  const bool window = node.contains(u"shell"_s);
  if (window &&
      (node.value(u"app_id"_s).toString() == name ||
       node.value(u"window_properties"_s).toObject().value(u"class"_s).toString() == name ||
       node.value(u"name"_s).toString() == name))
    return node;
  for (const QString& children : {u"nodes"_s, u"floating_nodes"_s}) {
    for (const QJsonValue child : node.value(children).toArray()) {
      const QJsonObject found = findNode(child.toObject(), name);
      if (!found.isEmpty()) return found;
    }
  }
  return {};
}

}  // namespace

bool WaylandSession::fail(const QString& error) {
  m_error = error;
  return false;
}

bool WaylandSession::unavailable(const QString& reason) {
  m_unavailable = reason;
  return fail(reason);
}

bool WaylandSession::start(const Options& options) {
  stop();
  m_options = options;
  m_error.clear();
  m_unavailable.clear();
  if (!startParts()) {
    const QString error = m_error;
    const QString reason = m_unavailable;
    stop();
    m_error = error;
    m_unavailable = reason;
    return false;
  }
  m_running = true;
  return true;
}

bool WaylandSession::startParts() {
  return checkPrograms() && makeFolders() && writeCursorTheme() && writeSwayConfig() &&
         startBus() && startSway() && startPointer() && (!m_options.portals || startPortals());
}

bool WaylandSession::checkPrograms() {
  QStringList needed = {u"sway"_s, u"swaymsg"_s, u"dbus-daemon"_s, u"dbus-send"_s};
  if (runningAsRoot()) needed << u"setpriv"_s;
  for (const QString& program : needed) {
    if (QStandardPaths::findExecutable(program).isEmpty())
      return unavailable(u"sway cannot run here: %1 is not installed"_s.arg(program));
  }
  if (m_options.portals) {
    for (const QString& program :
         {u"pipewire"_s, kPortalDir + u"/xdg-desktop-portal"_s,
          kPortalDir + u"/xdg-desktop-portal-wlr"_s, kPortalDir + u"/xdg-desktop-portal-gtk"_s}) {
      if (QStandardPaths::findExecutable(program).isEmpty())
        return fail(u"the portals cannot run: %1 is not installed"_s.arg(program));
    }
  }
  if (!QFileInfo(QStringLiteral(TINTORA_WL_POINTER_MOVE)).isExecutable())
    return fail(u"the pointer helper %1 is missing"_s.arg(QStringLiteral(TINTORA_WL_POINTER_MOVE)));
  if (m_options.size.width() <= 0 || m_options.size.height() <= 0 || !(m_options.scale > 0))
    return fail(u"the output needs a positive size and scale"_s);
  if (m_options.picture.isEmpty() && !m_options.background.isValid())
    return fail(u"the background needs a colour or a picture"_s);
  return true;
}

bool WaylandSession::makeFolders() {
  m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/tintora-wayland-XXXXXX"_s);
  if (!m_dir->isValid()) return fail(u"no temporary folder: "_s + m_dir->errorString());
  const QString base = m_dir->path();
  m_runtimeDir = base + u"/run"_s;
  m_homeDir = base + u"/home"_s;
  const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  const QFile::Permissions shared =
      owner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
  for (const QString& folder : {base, m_runtimeDir}) {
    if (!makeFolder(folder, owner)) return fail(u"cannot prepare "_s + folder);
  }
  for (const QString& folder :
       {m_homeDir, m_homeDir + u"/.config"_s, m_homeDir + u"/.local/share"_s,
        m_homeDir + u"/.local/state"_s, m_homeDir + u"/.cache"_s, base + u"/tmp"_s,
        base + u"/files"_s, base + u"/logs"_s,
        base + u"/icons/"_s + kCursorTheme + u"/cursors"_s}) {
    if (!makeFolder(folder, shared)) return fail(u"cannot prepare "_s + folder);
  }
  // A helper built with the sanitizers stops at its exit when their suppressions are out of the
  // user's reach.
  QString leakOptions = qEnvironmentVariable("LSAN_OPTIONS");
  static const QRegularExpression kSuppressions(u"suppressions=([^:]+)"_s);
  const QRegularExpressionMatch match = kSuppressions.match(leakOptions);
  if (match.hasMatch()) {
    m_leakOptions = leakOptions.replace(match.capturedStart(1), match.capturedLength(1),
                                        readableByUser(match.captured(1)));
  }
  // Xwayland's sockets live there; made by root it has the mode every X server expects.
  if (runningAsRoot() && !QFileInfo::exists(u"/tmp/.X11-unix"_s)) {
    mkdir("/tmp/.X11-unix", 01777);
    chmod("/tmp/.X11-unix", 01777);
  }
  return true;
}

bool WaylandSession::writeCursorTheme() {
  const QString theme = m_dir->path() + u"/icons/"_s + kCursorTheme;
  if (!writeFile(theme + u"/index.theme"_s, "[Icon Theme]\nName=tintora-test\n"))
    return fail(u"cannot write the cursor theme"_s);
  const QByteArray cursor = onePixelCursor(m_options.cursor);
  for (const QString& name : kCursorNames) {
    if (!writeFile(theme + u"/cursors/"_s + name, cursor))
      return fail(u"cannot write the cursor theme"_s);
  }
  // X clients that load cursors through xcb-cursor (Qt 6.8's) take the theme from the X resource
  // Xcursor.theme alone, not from XCURSOR_THEME, and else the one named default; without it they
  // show the X server's own crosshair, drawn into every capture.
  const QString fallback = m_dir->path() + u"/icons/default"_s;
  const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther;
  if (!makeFolder(fallback, shared) ||
      !writeFile(fallback + u"/index.theme"_s,
                 "[Icon Theme]\nName=default\nInherits="_ba + kCursorTheme.toUtf8() + '\n'))
    return fail(u"cannot write the cursor theme"_s);
  return true;
}

bool WaylandSession::writeSwayConfig() {
  const QString base = m_dir->path();
  QString background;
  if (!m_options.picture.isEmpty()) {
    // The picture is copied, since the session's user may not reach the test's own files.
    const QString copy = base + u"/background."_s + QFileInfo(m_options.picture).suffix();
    if (!QFile::copy(m_options.picture, copy) || !giveToUser(copy))
      return fail(u"cannot read the background picture "_s + m_options.picture);
    background = u"\"%1\" fill"_s.arg(copy);
  } else {
    background = m_options.background.name(QColor::HexRgb) + u" solid_color"_s;
  }
  QString config = u"# One test session's compositor: no bar, no borders, a one-pixel cursor.\n"_s;
  config +=
      u"output * resolution %1x%2\n"_s.arg(m_options.size.width()).arg(m_options.size.height());
  config += u"output * scale %1\n"_s.arg(number(m_options.scale));
  config += u"output * bg %1\n"_s.arg(background);
  config += u"seat * xcursor_theme %1 %2\n"_s.arg(kCursorTheme).arg(kCursorSize);
  config += u"default_border none\ndefault_floating_border none\n"_s;
  config += u"xwayland enable\n"_s;
  // Commands run once the compositor is up: this tells its sockets and the X display.
  config +=
      uR"(exec printf '%s\n' "$WAYLAND_DISPLAY" "$SWAYSOCK" "$DISPLAY" > %1.part && mv %1.part %1)"_s
          .arg(base + u"/ready"_s) +
      u'\n';
  if (!writeFile(base + u"/sway.config"_s, config.toUtf8()))
    return fail(u"cannot write the sway configuration"_s);
  return true;
}

bool WaylandSession::startBus() {
  const QString socket = m_runtimeDir + u"/bus"_s;
  m_busAddress = u"unix:path="_s + socket;
  if (!startDaemon(
          u"dbus"_s, u"dbus-daemon"_s,
          {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--address="_s + m_busAddress},
          environment()))
    return false;
  if (!waitUntil([&] { return QFileInfo::exists(socket); }, kStartTimeoutMs))
    return fail(u"the session bus does not start: "_s + log(u"dbus"_s));
  return true;
}

bool WaylandSession::startSway() {
  QProcessEnvironment env = environment();
  env.insert(u"WLR_BACKENDS"_s, u"headless"_s);
  env.insert(u"WLR_RENDERER"_s, u"pixman"_s);
  env.insert(u"WLR_LIBINPUT_NO_DEVICES"_s, u"1"_s);
  env.insert(u"WLR_HEADLESS_OUTPUTS"_s, QString::number(m_options.outputs));
  QProcess* sway =
      startDaemon(u"sway"_s, u"sway"_s, {u"-c"_s, m_dir->path() + u"/sway.config"_s}, env);
  if (!sway) return unavailable(m_error);
  const QString ready = m_dir->path() + u"/ready"_s;
  waitUntil([&] { return QFileInfo::exists(ready) || sway->state() == QProcess::NotRunning; },
            kStartTimeoutMs);
  if (sway->state() == QProcess::NotRunning)
    return unavailable(u"sway exits at once: "_s + log(u"sway"_s));
  QFile file(ready);
  const QStringList lines = file.open(QIODevice::ReadOnly)
                                ? QString::fromUtf8(file.readAll()).split(u'\n')
                                : QStringList();
  if (lines.size() < 3 || lines[0].isEmpty() || lines[1].isEmpty())
    return fail(u"sway does not come up: "_s + log(u"sway"_s));
  m_waylandDisplay = lines[0];
  m_swaySocket = lines[1];
  m_xDisplay = lines[2];
  // Programs the bus starts on demand belong to this session too.
  const Result update =
      runAsUser(u"dbus-send"_s,
                {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.DBus"_s,
                 u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus.UpdateActivationEnvironment"_s,
                 u"dict:string:string:WAYLAND_DISPLAY,%1,DISPLAY,%2,SWAYSOCK,%3"_s.arg(
                     m_waylandDisplay, m_xDisplay, m_swaySocket)});
  if (!update.ok())
    return fail(u"the bus takes no environment: "_s + QString::fromUtf8(update.err));
  return true;
}

bool WaylandSession::startPointer() {
  m_pointer = startDaemon(u"pointer"_s, QStringLiteral(TINTORA_WL_POINTER_MOVE), {u"--stdin"_s},
                          environment());
  if (!m_pointer) return false;
  m_pointer->setReadChannel(QProcess::StandardOutput);
  if (!waitUntil(
          [&] {
            m_pointer->waitForReadyRead(kPollMs);
            return m_pointer->canReadLine() || m_pointer->state() == QProcess::NotRunning;
          },
          kStartTimeoutMs) ||
      m_pointer->readLine().trimmed() != "ready")
    return fail(u"the pointer does not come up: "_s + log(u"pointer"_s));
  return true;
}

bool WaylandSession::startPortals() {
  QProcessEnvironment env = environment();
  if (!startDaemon(u"pipewire"_s, u"pipewire"_s, {}, env)) return false;
  // The wlroots backend gives up without PipeWire, even for screenshots.
  if (!waitUntil([&] { return QFileInfo::exists(m_runtimeDir + u"/pipewire-0"_s); },
                 kStartTimeoutMs))
    return fail(u"PipeWire does not start: "_s + log(u"pipewire"_s));
  if (!startDaemon(u"portal-wlr"_s, kPortalDir + u"/xdg-desktop-portal-wlr"_s, {}, env) ||
      !startDaemon(u"portal-gtk"_s, kPortalDir + u"/xdg-desktop-portal-gtk"_s, {}, env))
    return false;
  // The front end picks its backends when it starts, and offers Screenshot only with both: the
  // wlroots one for the picture, the GTK one for the access dialog.
  if (!waitForBusName(u"org.freedesktop.impl.portal.desktop.wlr"_s, kStartTimeoutMs))
    return fail(u"the wlroots portal does not start: "_s + log(u"portal-wlr"_s));
  if (!waitForBusName(u"org.freedesktop.impl.portal.desktop.gtk"_s, kStartTimeoutMs))
    return fail(u"the GTK portal does not start: "_s + log(u"portal-gtk"_s));
  if (!startDaemon(u"portal"_s, kPortalDir + u"/xdg-desktop-portal"_s, {}, env)) return false;
  if (!waitForBusName(u"org.freedesktop.portal.Desktop"_s, kStartTimeoutMs))
    return fail(u"the portal does not start: "_s + log(u"portal"_s));
  const Result introspection = runAsUser(
      u"dbus-send"_s,
      {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.portal.Desktop"_s,
       u"/org/freedesktop/portal/desktop"_s, u"org.freedesktop.DBus.Introspectable.Introspect"_s});
  if (!introspection.out.contains("org.freedesktop.portal.Screenshot"))
    return fail(u"the portal offers no Screenshot: "_s + log(u"portal"_s));
  return true;
}

bool WaylandSession::waitForBusName(const QString& name, int timeoutMs) {
  return waitUntil(
      [&] {
        return runAsUser(u"dbus-send"_s,
                         {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.DBus"_s,
                          u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus.NameHasOwner"_s,
                          u"string:"_s + name})
            .out.contains("boolean true");
      },
      timeoutMs);
}

QProcess* WaylandSession::startDaemon(const QString& name, const QString& program,
                                      const QStringList& args, const QProcessEnvironment& env) {
  auto process = std::make_unique<QProcess>();
  const QString logFile = m_dir->path() + u"/logs/"_s + name + u".log"_s;
  process->setStandardErrorFile(logFile, QIODevice::Append);
  // The pointer answers on its standard output; the others only log there.
  if (name != u"pointer"_s) process->setStandardOutputFile(logFile, QIODevice::Append);
  if (!startAsUser(*process, program, args, env)) {
    fail(u"cannot start %1: %2"_s.arg(program, process->errorString()));
    return nullptr;
  }
  m_daemons.push_back({name, std::move(process)});
  return m_daemons.back().process.get();
}

QString WaylandSession::log(const QString& name) const {
  return m_dir ? tailOf(m_dir->path() + u"/logs/"_s + name + u".log"_s) : QString();
}

void WaylandSession::stop() {
  m_running = false;
  if (m_pointer) m_pointer->closeWriteChannel();
  // Each daemon leads its own process group, which holds what it started itself.
  for (auto it = m_daemons.rbegin(); it != m_daemons.rend(); ++it) {
    if (it->process->state() != QProcess::NotRunning) signalGroup(*it->process, SIGTERM);
  }
  for (auto it = m_daemons.rbegin(); it != m_daemons.rend(); ++it) {
    QProcess& process = *it->process;
    if (process.state() == QProcess::NotRunning) continue;
    if (!process.waitForFinished(kStopTimeoutMs)) {
      signalGroup(process, SIGKILL);
      process.waitForFinished(kStopTimeoutMs);
    }
  }
  endLeftovers();
  m_daemons.clear();
  m_pointer = nullptr;
  m_dir.reset();
  m_runtimeDir.clear();
  m_homeDir.clear();
  m_waylandDisplay.clear();
  m_xDisplay.clear();
  m_swaySocket.clear();
  m_busAddress.clear();
  m_leakOptions.clear();
  m_xStarted = false;
  m_keymapReplaced = false;
}

// Programs that left their process group (started by the bus, or by sway's exec) still carry the
// session's runtime folder in their environment.
void WaylandSession::endLeftovers() const {
  if (m_runtimeDir.isEmpty()) return;
  const QByteArray mark = "XDG_RUNTIME_DIR=" + QFile::encodeName(m_runtimeDir);
  const auto leftovers = [&] {
    std::vector<pid_t> pids;
    QDirIterator it(u"/proc"_s, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
      bool isPid = false;
      const pid_t pid = pid_t(it.next().section(u'/', -1).toInt(&isPid));
      if (!isPid || pid == getpid()) continue;
      QFile variables(it.filePath() + u"/environ"_s);
      if (variables.open(QIODevice::ReadOnly) && variables.readAll().split('\0').contains(mark))
        pids.push_back(pid);
    }
    return pids;
  };
  waitUntil(
      [&] {
        const std::vector<pid_t> pids = leftovers();
        for (const pid_t pid : pids) kill(pid, SIGKILL);
        return pids.empty();
      },
      kStopTimeoutMs);
}

QString WaylandSession::xwaylandDisplay() {
  if (!m_running || m_xDisplay.isEmpty()) return {};
  if (m_xStarted) return m_xDisplay;
  for (const QString& program : {u"Xwayland"_s, u"xwininfo"_s}) {
    if (QStandardPaths::findExecutable(program).isEmpty()) {
      fail(program + u" is not installed"_s);
      return {};
    }
  }
  // The first X client starts the server, whose socket sway holds already.
  if (!waitUntil([&] { return runAsUser(u"xwininfo"_s, {u"-root"_s}).ok(); }, kStartTimeoutMs)) {
    fail(u"Xwayland does not come up on "_s + m_xDisplay);
    return {};
  }
  m_xStarted = true;
  return m_xDisplay;
}

QProcessEnvironment WaylandSession::environment() const {
  QProcessEnvironment env;
  const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  for (const QString& name : system.keys()) {
    if (!isSessionVariable(name)) env.insert(name, system.value(name));
  }
  if (!m_dir) return env;
  const QString user = runningAsRoot() ? u"nobody"_s : qEnvironmentVariable("USER");
  env.insert(u"HOME"_s, m_homeDir);
  env.insert(u"USER"_s, user);
  env.insert(u"LOGNAME"_s, user);
  env.insert(u"TMPDIR"_s, m_dir->path() + u"/tmp"_s);
  env.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeDir);
  env.insert(u"XDG_CONFIG_HOME"_s, m_homeDir + u"/.config"_s);
  env.insert(u"XDG_DATA_HOME"_s, m_homeDir + u"/.local/share"_s);
  env.insert(u"XDG_STATE_HOME"_s, m_homeDir + u"/.local/state"_s);
  env.insert(u"XDG_CACHE_HOME"_s, m_homeDir + u"/.cache"_s);
  env.insert(u"XDG_CURRENT_DESKTOP"_s, u"sway"_s);
  env.insert(u"XDG_SESSION_DESKTOP"_s, u"sway"_s);
  env.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
  env.insert(u"XCURSOR_PATH"_s, m_dir->path() + u"/icons"_s);
  env.insert(u"XCURSOR_THEME"_s, kCursorTheme);
  env.insert(u"XCURSOR_SIZE"_s, QString::number(kCursorSize));
  // No accessibility bus: it would start three more programs for every GTK client.
  env.insert(u"NO_AT_BRIDGE"_s, u"1"_s);
  env.insert(u"GTK_A11Y"_s, u"none"_s);
  if (!m_leakOptions.isEmpty()) env.insert(u"LSAN_OPTIONS"_s, m_leakOptions);
  if (!m_busAddress.isEmpty()) env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_busAddress);
  if (!m_waylandDisplay.isEmpty()) env.insert(u"WAYLAND_DISPLAY"_s, m_waylandDisplay);
  if (!m_swaySocket.isEmpty()) env.insert(u"SWAYSOCK"_s, m_swaySocket);
  if (!m_xDisplay.isEmpty()) env.insert(u"DISPLAY"_s, m_xDisplay);
  return env;
}

void WaylandSession::prepareAsUser(QProcess& process, const QString& program,
                                   const QStringList& args, const QProcessEnvironment& env) const {
  const bool root = runningAsRoot();
  if (root) {
    // The death signal is set after the change of user, which would clear it.
    process.setProgram(u"setpriv"_s);
    process.setArguments(QStringList{u"--reuid=%1"_s.arg(kUserId), u"--regid=%1"_s.arg(kGroupId),
                                     u"--clear-groups"_s, u"--pdeathsig=TERM"_s, u"--"_s, program} +
                         args);
  } else {
    process.setProgram(program);
    process.setArguments(args);
  }
  process.setProcessEnvironment(env);
  if (!m_homeDir.isEmpty()) process.setWorkingDirectory(m_homeDir);
  process.setChildProcessModifier([root] {
    setsid();
    if (!root) prctl(PR_SET_PDEATHSIG, SIGTERM);
  });
}

bool WaylandSession::startAsUser(QProcess& process, const QString& program, const QStringList& args,
                                 const QProcessEnvironment& env) {
  prepareAsUser(process, program, args, env);
  process.start();
  return process.waitForStarted();
}

WaylandSession::Result WaylandSession::runAsUser(const QString& program, const QStringList& args,
                                                 int timeoutMs) const {
  QProcess process;
  prepareAsUser(process, program, args, environment());
  process.start();
  Result result;
  if (!process.waitForStarted()) {
    result.err = process.errorString().toUtf8();
    return result;
  }
  if (!process.waitForFinished(timeoutMs)) {
    signalGroup(process, SIGKILL);
    process.waitForFinished(kStopTimeoutMs);
    result.err = "timed out";
    return result;
  }
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  if (process.exitStatus() == QProcess::NormalExit) result.exitCode = process.exitCode();
  return result;
}

QString WaylandSession::readableByUser(const QString& path) {
  const QFileInfo info(path);
  bool readable = !runningAsRoot() || info.permission(QFile::ReadOther);
  for (QDir dir = info.absoluteDir(); readable && !dir.isRoot(); dir.cdUp())
    readable = QFileInfo(dir.absolutePath()).permission(QFile::ExeOther);
  if (readable || !m_dir) return path;
  const QString copy = m_dir->path() + u"/files/"_s + info.fileName();
  QFile::remove(copy);
  QFile::Permissions permissions = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  if (info.isExecutable()) permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
  if (!QFile::copy(path, copy) || !giveToUser(copy) || !QFile::setPermissions(copy, permissions))
    return path;
  return copy;
}

bool WaylandSession::pointerCommand(const QString& command) {
  if (!m_running || !m_pointer || m_pointer->state() != QProcess::Running)
    return fail(u"the session's pointer is not running"_s);
  m_pointer->write(command.toUtf8() + '\n');
  if (!waitUntil(
          [&] {
            m_pointer->waitForReadyRead(kPollMs);
            return m_pointer->canReadLine() || m_pointer->state() != QProcess::Running;
          },
          kCommandTimeoutMs))
    return fail(u"the pointer does not answer "_s + command);
  const QByteArray answer = m_pointer->readLine().trimmed();
  if (answer != "ok") return fail(u"the pointer answers "_s + QString::fromUtf8(answer));
  return true;
}

bool WaylandSession::movePointer(QPointF logical) {
  return pointerCommand(u"move %1 %2"_s.arg(number(logical.x()), number(logical.y())));
}

bool WaylandSession::pressButton(Qt::MouseButton button) {
  return pointerCommand(u"press "_s + buttonName(button));
}

bool WaylandSession::releaseButton(Qt::MouseButton button) {
  return pointerCommand(u"release "_s + buttonName(button));
}

bool WaylandSession::click(QPointF logical, Qt::MouseButton button) {
  return movePointer(logical) && pressButton(button) && releaseButton(button);
}

bool WaylandSession::key(const QString& keysym, const QStringList& modifiers) {
  QStringList args = {u"-s"_s, QString::number(kKeymapSettleMs)};
  for (const QString& modifier : modifiers) args << u"-M"_s << modifier;
  args << u"-k"_s << keysym;
  for (const QString& modifier : modifiers) args << u"-m"_s << modifier;
  m_keymapReplaced = true;
  const Result result = runAsUser(u"wtype"_s, args);
  return result.ok() || fail(u"wtype: "_s + QString::fromUtf8(result.err));
}

bool WaylandSession::typeText(const QString& text) {
  m_keymapReplaced = true;
  const Result result =
      runAsUser(u"wtype"_s, {u"-s"_s, QString::number(kKeymapSettleMs), u"--"_s, text});
  return result.ok() || fail(u"wtype: "_s + QString::fromUtf8(result.err));
}

bool WaylandSession::holdModifier(QProcess& holder, const QString& modifier, int ms) {
  m_keymapReplaced = true;
  return startAsUser(holder, u"wtype"_s,
                     {u"-s"_s, QString::number(kKeymapSettleMs), u"-M"_s, modifier, u"-s"_s,
                      QString::number(ms), u"-m"_s, modifier}) ||
         fail(u"wtype: "_s + holder.errorString());
}

WaylandSession::Result WaylandSession::xdotool(const QStringList& args) {
  if (xwaylandDisplay().isEmpty()) return {};
  if (m_keymapReplaced) {
    const Result keymap = runAsUser(u"setxkbmap"_s, {u"us"_s});
    if (!keymap.ok()) return keymap;
    m_keymapReplaced = false;
  }
  return runAsUser(u"xdotool"_s, args);
}

WaylandSession::Result WaylandSession::swaymsg(const QStringList& args) const {
  if (m_swaySocket.isEmpty()) return {};
  return runAsUser(u"swaymsg"_s, args, kCommandTimeoutMs);
}

QJsonDocument WaylandSession::swayQuery(const QString& type) const {
  const Result result = swaymsg({u"-r"_s, u"-t"_s, type});
  return result.ok() ? QJsonDocument::fromJson(result.out) : QJsonDocument();
}

QJsonObject WaylandSession::findWindow(const QString& name) const {
  return findNode(swayQuery(u"get_tree"_s).object(), name);
}

QJsonObject WaylandSession::waitForWindow(const QString& name, int timeoutMs) const {
  QJsonObject window;
  waitUntil(
      [&] {
        window = findWindow(name);
        return !window.isEmpty();
      },
      timeoutMs);
  return window;
}

QImage WaylandSession::capture() {
  if (!m_running) return {};
  const Result result = runAsUser(u"grim"_s, {u"-t"_s, u"ppm"_s, u"-"_s});
  if (!result.ok()) {
    fail(u"grim: "_s + QString::fromUtf8(result.err));
    return {};
  }
  return QImage::fromData(result.out, "PPM");
}
