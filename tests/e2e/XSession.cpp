#include "XSession.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>

using namespace Qt::StringLiterals;

QString XSession::startServer(QSize size) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  // -displayfd lets the server pick a free display and tell us which.
  const std::string fd = std::to_string(fds[1]);
  const std::string screen =
      std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24";
  const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                        screen.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
  m_server = fork();
  if (m_server == 0) {
    // The server must not outlive a test that crashes, nor hold the test runner's output open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    close(fds[0]);
    execvp("Xvfb", const_cast<char* const*>(argv));
    _exit(127);
  }
  close(fds[1]);
  if (m_server < 0) {
    close(fds[0]);
    m_server = 0;
    return {};
  }
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return {};
  return u":"_s + QString::fromStdString(number);
}

bool XSession::startServerForThisProcess(QSize size) {
  const QString display = startServer(size);
  if (display.isEmpty()) return false;
  qputenv("DISPLAY", display.toUtf8());
  qputenv("QT_QPA_PLATFORM", "xcb");
  return true;
}

bool XSession::startWindowManager() {
  m_windowManager.start(u"openbox"_s, {u"--sm-disable"_s});
  if (!m_windowManager.waitForStarted()) return false;
  // The manager is ready once it owns the screen's window manager selection.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 10000) {
    if (run(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}).contains(u"window id"_s))
      return true;
    QThread::msleep(50);
  }
  return false;
}

bool XSession::startTray() {
  m_tray.start(u"trayer"_s, {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s,
                             u"pixel"_s, u"--width"_s, u"120"_s, u"--height"_s, u"32"_s});
  if (!m_tray.waitForStarted()) return false;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 10000) {
    if (run(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST"_s}).contains(u"window id"_s) &&
        !run(u"xdotool"_s, {u"search"_s, u"--class"_s, u"trayer"_s}).isEmpty())
      return true;
    QThread::msleep(50);
  }
  return false;
}

QString XSession::startDesktop(bool withTray) {
  if (!startWindowManager()) return u"the window manager did not start"_s;
  if (withTray && !startTray()) return u"the tray did not start"_s;
  return {};
}

void XSession::stop() {
  for (QProcess* p : {&m_tray, &m_windowManager}) {
    if (p->state() != QProcess::NotRunning) {
      p->terminate();
      if (!p->waitForFinished(3000)) p->kill();
      p->waitForFinished(1000);
    }
  }
  if (m_server > 0) {
    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
    m_server = 0;
  }
}

QString XSession::run(const QString& program, const QStringList& args, int timeoutMs) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(1000);
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}
