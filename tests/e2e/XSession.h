#pragma once
// A private X session for end-to-end tests and benchmarks: an Xvfb server on a free display with a
// window manager and, where asked, a system tray, started before the process's own QApplication
// connects to it and stopped at exit.

#include <sys/types.h>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

class XSession {
 public:
  // Starts Xvfb with one 24-bit screen of the given size and returns its display name (":N"), or
  // an empty text on failure.
  QString startServer(QSize size = QSize(1280, 1024));
  // Starts the server and makes it this process's display, for the QApplication still to come.
  bool startServerForThisProcess(QSize size = QSize(1280, 1024));
  // Starts the window manager on the display; call once the QApplication exists.
  bool startWindowManager();
  // Starts a system tray on the display.
  bool startTray();
  // The private desktop on the server: its window manager and, where asked, a system tray. Call
  // once the server is this process's display and the QCoreApplication exists. Returns what did
  // not start, or an empty text.
  QString startDesktop(bool withTray);
  void stop();
  ~XSession() { stop(); }

  // The server's process id, 0 when none runs.
  [[nodiscard]] pid_t serverPid() const { return m_server; }

  // Runs a command line tool on the display and returns its standard output.
  static QString run(const QString& program, const QStringList& args, int timeoutMs = 10000);

 private:
  pid_t m_server = 0;
  QProcess m_windowManager;
  QProcess m_tray;
};
