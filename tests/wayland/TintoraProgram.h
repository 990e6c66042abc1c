#pragma once
// The program on a WaylandSession, run by the session's user from a folder of its own (where its
// setting.ini lands), natively or through Xwayland, with its windows found in sway's tree and
// keys sent the way that reaches them.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class WaylandSession;

// One mapped window of the program, as sway shows it.
struct AppWindow {
  QString title;
  QRect rect;  // logical
  bool fullscreen = false;
  bool focused = false;
};

class TintoraProgram {
 public:
  // binary: the built program, which each start copies into the folder.
  TintoraProgram(WaylandSession& session, bool native, QString binary);
  ~TintoraProgram();
  TintoraProgram(const TintoraProgram&) = delete;
  TintoraProgram& operator=(const TintoraProgram&) = delete;

  static const QString kMainTitle;

  [[nodiscard]] QString folder() const;
  [[nodiscard]] QString settingsFile() const { return folder() + QStringLiteral("/setting.ini"); }
  [[nodiscard]] bool isNative() const { return m_native; }

  // A variable of the program's environment from the next start on, beside the session's.
  void setEnvironment(const QString& name, const QString& value) { m_env.insert(name, value); }
  // Starts it afresh with these arguments, without a setting.ini; false when it cannot be copied
  // or started.
  bool start(const QStringList& arguments = {});
  // Waits for it to end by itself: its exit code, -1 when it did not end in time or crashed.
  // Under the sanitizers, a native program's exit code says nothing unless it was started after
  // expectExitCode(): a native window leaves the leak check a leak of a plugin unloaded before it,
  // which no suppression can name, so the leak check is left out of that program.
  int waitForExit();
  void expectExitCode();
  [[nodiscard]] QByteArray output() { return m_process.readAllStandardOutput(); }
  [[nodiscard]] qint64 processId() const { return m_process.processId(); }

  // The program's visible windows.
  [[nodiscard]] std::vector<AppWindow> windows() const;
  // A window of that title other than the still, whose title is the main window's.
  [[nodiscard]] std::optional<AppWindow> window(const QString& title) const;
  [[nodiscard]] std::optional<AppWindow> still() const;

  // A key by its keysym name with modifiers ("ctrl", "alt") held, or text typed.
  bool press(const QString& keysym, const QStringList& modifiers = {});
  bool type(const QString& text);
  // Runs the action with Ctrl held, as a user holds it while moving the mouse.
  bool holdingCtrl(const std::function<bool()>& action);

  // Closes the main window as a user would, which runs the program's close sequence, and waits
  // for the program to end.
  bool close();
  [[nodiscard]] QByteArray settings() const;
  // What it has written to its standard error so far.
  [[nodiscard]] QByteArray errors();

 private:
  WaylandSession& m_session;
  bool m_native;
  QString m_binary;
  QProcessEnvironment m_env;
  QProcess m_process;
};
