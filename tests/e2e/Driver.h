#pragma once
// Drives the real program on a private X server for end-to-end tests: starts a copy of it in a
// folder of its own (so that its setting.ini is the test's), finds its windows, reads the screen
// and sends input through xdotool.

#include <unistd.h>
#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

#include "XSession.h"

namespace driver {

using namespace Qt::StringLiterals;

inline QString run(const QString& program, const QStringList& args, int timeoutMs = 10000) {
  return XSession::run(program, args, timeoutMs);
}

inline void xdotool(const QStringList& args) {
  run(u"xdotool"_s, args);
}

// The mapped windows with the title (a pattern for xdotool's search), once there is one, or none
// after timeoutMs. xdotool's own --sync gives up for good when a window vanishes while it walks
// the tree (a window manager's frame as another window is hidden), so the search is repeated.
inline QStringList waitForWindows(const QString& title, int timeoutMs = 20000) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const QStringList ids = run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, title})
                                .split(u'\n', Qt::SkipEmptyParts);
    if (!ids.isEmpty() || deadline.hasExpired()) return ids;
    QThread::msleep(50);
  }
}

// The window that has the keyboard focus, as the window manager tells it.
inline QString activeWindow() {
  return run(u"xdotool"_s, {u"getactivewindow"_s}).trimmed();
}

// Puts the program into folder, as a hard link where the file system allows it (a large build
// is then not copied for every run), else as a copy.
inline bool installProgram(const QString& folder) {
  const QString target = folder + u"/tintora"_s;
  return ::link(TINTORA_BINARY, QFile::encodeName(target).constData()) == 0 ||
         QFile::copy(QStringLiteral(TINTORA_BINARY), target);
}

// One run of the program, from a folder of its own so that its setting.ini is the test's.
class Tintora {
 public:
  // Variables set for the program over the test's own environment.
  using Environment = QMap<QString, QString>;

  explicit Tintora(const QByteArray& settings = {}, const Environment& environment = {})
      : Tintora(
            [&](const QString& folder) {
              if (settings.isNull()) return;
              QFile file(folder + u"/setting.ini"_s);
              if (file.open(QIODevice::WriteOnly)) file.write(settings);
            },
            environment) {}

  // prepare lays out the folder (its setting.ini) before the program starts.
  explicit Tintora(const std::function<void(const QString& folder)>& prepare,
                   const Environment& environment = {}) {
    installProgram(m_dir.path());
    prepare(m_dir.path());
    // No session bus unless the test brings one: the tray icon then takes the XEmbed tray, and
    // no bus daemon is started that could outlive the test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);
    // Nor the caller's desktop, which changes what some messages say.
    env.remove(u"XDG_CURRENT_DESKTOP"_s);
    // A runtime folder of its own, where it claims the session's one instance, unless the test
    // shares one between runs.
    const QString runtime = m_dir.filePath(u"run"_s);
    QDir().mkdir(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
      env.insert(it.key(), it.value());
    m_process.setProcessEnvironment(env);
    // What the program says on standard error is kept for the test and shown as it comes.
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] {
      const QByteArray said = m_process.readAllStandardError();
      m_errors += said;
      std::fwrite(said.constData(), 1, static_cast<std::size_t>(said.size()), stderr);
    });
    m_process.start(program(), {});
  }
  ~Tintora() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
  }

  [[nodiscard]] QString program() const { return m_dir.filePath(u"tintora"_s); }
  [[nodiscard]] QString settingsFile() const { return m_dir.filePath(u"setting.ini"_s); }
  [[nodiscard]] QByteArray settings() const {
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The main window once it is mapped, or an empty text.
  [[nodiscard]] QString waitForWindow() const { return waitForWindows(u"^Tintora$"_s).value(0); }

  bool waitForExit() { return m_process.waitForFinished(20000); }
  void terminate() { m_process.terminate(); }  // SIGTERM, as a logout sends it
  [[nodiscard]] bool endedNormally() const {
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
  }
  [[nodiscard]] QString folder() const { return m_dir.path(); }
  // All that the program wrote to standard error so far.
  [[nodiscard]] QByteArray standardError() {
    m_errors += m_process.readAllStandardError();
    return m_errors;
  }
  [[nodiscard]] qint64 pid() const { return m_process.processId(); }
  // Why no window came, for a failure's message: whether the program still runs, and what it
  // said.
  [[nodiscard]] QByteArray noWindowStory() {
    QByteArray story = "the window titled Tintora did not appear; the program ";
    story += m_process.state() == QProcess::NotRunning
                 ? "ended (" + QByteArray::number(m_process.exitCode()) + ")"
                 : QByteArray("still runs");
    const QByteArray said = standardError().trimmed();
    return said.isEmpty() ? story + " and said nothing" : story + " and said: " + said;
  }

 private:
  QTemporaryDir m_dir;
  QProcess m_process;
  QByteArray m_errors;
};

// The client area on the screen. xwininfo reports the absolute position of a reparented window;
// xdotool's geometry is off by the frame.
inline QRect windowGeometry(const QString& window) {
  QRect r;
  for (const QString& line : run(u"xwininfo"_s, {u"-id"_s, window}).split(u'\n')) {
    const int value = line.section(u':', 1).trimmed().toInt();
    if (line.contains(u"Absolute upper-left X:"_s)) r.moveLeft(value);
    if (line.contains(u"Absolute upper-left Y:"_s)) r.moveTop(value);
    if (line.trimmed().startsWith(u"Width:"_s)) r.setWidth(value);
    if (line.trimmed().startsWith(u"Height:"_s)) r.setHeight(value);
  }
  return r;
}

inline QColor pixelAt(QPoint p) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, p.x(), p.y(), 1, 1)
      .toImage()
      .pixelColor(0, 0);
}

// Places inside the main window's client area, which holds the menu bar above the controls.
struct MainWindowPlaces {
  explicit MainWindowPlaces(const QString& window) : id(window), geometry(windowGeometry(window)) {}
  [[nodiscard]] int menuBar() const { return geometry.height() - 271; }
  [[nodiscard]] QPoint swatch() const { return geometry.topLeft() + QPoint(383, menuBar() + 102); }
  [[nodiscard]] QPoint redField() const { return geometry.topLeft() + QPoint(275, menuBar() + 88); }
  // Puts the keyboard focus into the red field.
  void clickRedField() const {
    run(u"xdotool"_s, {u"mousemove"_s, QString::number(redField().x()),
                       QString::number(redField().y()), u"click"_s, u"1"_s});
  }
  // Replaces the red field's text by typing.
  void typeRed(const QString& text) const {
    run(u"xdotool"_s, {u"key"_s, u"--delay"_s, u"40"_s, u"End"_s, u"shift+Home"_s});
    run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"40"_s, text});
  }
  [[nodiscard]] bool above() const {
    return run(u"xprop"_s, {u"-id"_s, id, u"_NET_WM_STATE"_s}).contains(u"_NET_WM_STATE_ABOVE"_s);
  }
  QString id;
  QRect geometry;
};

// Whether the window is mapped now; title is a pattern for xdotool's search.
inline bool visible(const QString& window, const QString& title = u"^Tintora$"_s) {
  return run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, title})
      .split(u'\n', Qt::SkipEmptyParts)
      .contains(window);
}

// The program's mapped windows.
inline QStringList windowsOf(const Tintora& tintora) {
  return run(u"xdotool"_s,
             {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(tintora.pid())})
      .split(u'\n', Qt::SkipEmptyParts);
}

// A mapped window of the program that is not one of those.
inline QString newWindowOf(const Tintora& tintora, const QStringList& those) {
  QStringList now = windowsOf(tintora);
  for (const QString& window : those) now.removeAll(window);
  return now.value(0);
}

}  // namespace driver
