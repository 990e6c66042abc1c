#pragma once
// A private headless Wayland session for end-to-end tests: sway with Xwayland, a session bus,
// PipeWire and the desktop portals (Screenshot through the wlroots backend), all run as an
// unprivileged user in a temporary folder, with a pointer device that the tests steer.
//
// Coordinates: the pointer, windows and sway's IPC use logical (layout) coordinates; grim and the
// portal's screenshot give physical pixels. At scale 2 the logical point (x, y) is the physical
// pixel (2x, 2y), and half a logical pixel is one physical pixel.

#include <QColor>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class WaylandSession {
 public:
  struct Options {
    // The output's background: a solid colour, or a picture file shown with `fill`, which maps a
    // picture of the output's physical size one to one.
    QColor background = QColor(0x33, 0x66, 0x99);
    QString picture;
    double scale = 1.0;
    // The output's size in physical pixels.
    QSize size = QSize(1280, 720);
    // Outputs of that size and scale, side by side from the left.
    int outputs = 1;
    // The cursor is a single pixel at its hot spot, transparent unless given a colour here, so
    // captures show the screen alone.
    QColor cursor;
    // PipeWire and the portals; a session for input alone starts faster without them.
    bool portals = true;
  };

  struct Result {
    int exitCode = -1;  // -1 when the program could not run or timed out
    QByteArray out;
    QByteArray err;
    [[nodiscard]] bool ok() const { return exitCode == 0; }
  };

  WaylandSession() = default;
  WaylandSession(const WaylandSession&) = delete;
  WaylandSession& operator=(const WaylandSession&) = delete;
  ~WaylandSession() { stop(); }

  // Starts the whole session and returns once the compositor, the pointer and (if wanted) the
  // portals answer. On failure everything started is stopped again and errorText() tells why.
  bool start(const Options& options);
  bool start() { return start(Options()); }
  // Stops every process of the session, including those its programs started, and removes its
  // folder.
  void stop();
  [[nodiscard]] bool isRunning() const { return m_running; }

  // Why sway cannot run on this machine (a missing program, or sway exiting at once), for a
  // skip; empty when the session runs or failed for another reason.
  [[nodiscard]] QString whyUnavailable() const { return m_unavailable; }
  [[nodiscard]] QString errorText() const { return m_error; }
  // The log of one of the session's daemons ("sway", "dbus", "pipewire", "portal",
  // "portal-wlr", "portal-gtk", "pointer"), for failure messages.
  [[nodiscard]] QString log(const QString& name) const;

  [[nodiscard]] QString waylandDisplay() const { return m_waylandDisplay; }
  // The Xwayland display, started by a first X client here if it is not running yet; empty if
  // it does not come up.
  QString xwaylandDisplay();
  // The session's folder (the user's home is in it), and its runtime folder.
  [[nodiscard]] QString folder() const { return m_dir ? m_dir->path() : QString(); }
  [[nodiscard]] QString runtimeFolder() const { return m_runtimeDir; }
  // The environment of a program of this session: its user's folders, Wayland, Xwayland (as
  // DISPLAY), the session bus and XDG_CURRENT_DESKTOP=sway, on top of this process's
  // environment without its own display and session variables.
  [[nodiscard]] QProcessEnvironment environment() const;

  // Starts a program as the session's user, in its own process group, ending with this process;
  // stop() ends it if it still runs. The process must outlive the call.
  bool startAsUser(QProcess& process, const QString& program, const QStringList& args,
                   const QProcessEnvironment& env);
  bool startAsUser(QProcess& process, const QString& program, const QStringList& args = {}) {
    return startAsUser(process, program, args, environment());
  }
  // Runs a program as the session's user to its end.
  Result runAsUser(const QString& program, const QStringList& args, int timeoutMs = 20000) const;
  // A path to a file that the session's user may read, and run if it is a program: the file
  // itself, or a copy in the session's folder when the user cannot reach it (a test's temporary
  // folder). Programs that setpriv starts need no copy: it looks them up while still root.
  QString readableByUser(const QString& path);

  // Moves the pointer to a logical point, as a mouse would.
  bool movePointer(QPointF logical);
  bool pressButton(Qt::MouseButton button = Qt::LeftButton);
  bool releaseButton(Qt::MouseButton button = Qt::LeftButton);
  bool click(QPointF logical, Qt::MouseButton button = Qt::LeftButton);
  // Keys for native Wayland windows: a key by its keysym name ("Return", "a") with modifiers
  // held ("ctrl", "shift", "alt", "logo"), or text typed.
  bool key(const QString& keysym, const QStringList& modifiers = {});
  bool typeText(const QString& text);
  // Holds a modifier for native windows for ms milliseconds from now on, in the background: wtype
  // releases a key only at its own end, which the process's finish tells.
  bool holdModifier(QProcess& holder, const QString& modifier, int ms);
  // xdotool on the Xwayland display, for X windows; restores the US keymap that typing for
  // native windows replaces.
  Result xdotool(const QStringList& args);

  Result swaymsg(const QStringList& args) const;
  // A swaymsg query (-t TYPE) as JSON, null when it fails.
  QJsonDocument swayQuery(const QString& type) const;
  // The window whose app_id (native), class (Xwayland) or title is the name, from sway's tree;
  // empty when there is none, or none within the time.
  QJsonObject findWindow(const QString& name) const;
  QJsonObject waitForWindow(const QString& name, int timeoutMs = 20000) const;
  // The whole layout in physical pixels, or a null picture when grim fails.
  QImage capture();

 private:
  struct Daemon {
    QString name;
    std::unique_ptr<QProcess> process;
  };

  bool fail(const QString& error);
  bool unavailable(const QString& reason);
  bool startParts();
  bool checkPrograms();
  bool makeFolders();
  bool writeCursorTheme();
  bool writeSwayConfig();
  bool startSway();
  bool startBus();
  bool startPointer();
  bool startPortals();
  QProcess* startDaemon(const QString& name, const QString& program, const QStringList& args,
                        const QProcessEnvironment& env);
  bool waitForBusName(const QString& name, int timeoutMs);
  bool pointerCommand(const QString& command);
  void prepareAsUser(QProcess& process, const QString& program, const QStringList& args,
                     const QProcessEnvironment& env) const;
  void endLeftovers() const;

  Options m_options;
  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_runtimeDir;
  QString m_homeDir;
  QString m_waylandDisplay;
  QString m_xDisplay;
  QString m_swaySocket;
  QString m_busAddress;
  QString m_leakOptions;
  QString m_error;
  QString m_unavailable;
  std::vector<Daemon> m_daemons;
  QProcess* m_pointer = nullptr;
  bool m_running = false;
  bool m_xStarted = false;
  // Typing for native windows leaves Xwayland with a keymap of the typed keys alone.
  bool m_keymapReplaced = false;
};
