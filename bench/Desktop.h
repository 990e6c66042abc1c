#pragma once
// A private desktop for the programs a benchmark starts: an Xvfb server with openbox and, where
// asked, a system tray.

#include <QSize>
#include <QString>
#include <QStringList>

#include "XSession.h"

namespace desktop {

using namespace Qt::StringLiterals;

// Starts it as this process's display (DISPLAY), which the window manager, the tray and
// the command line tools then use. Returns the display, or an empty text with problem set.
inline QString Start(XSession& x, QSize size, bool tray, QString& problem) {
  if (!x.startServerForThisProcess(size)) {
    problem = u"Xvfb did not start"_s;
    return {};
  }
  problem = x.startDesktop(tray);
  return problem.isEmpty() ? qEnvironmentVariable("DISPLAY") : QString();
}

// What the environment of a program started on the display adds (NAME=value). No session bus: the
// tray icon then takes the XEmbed path, and no bus daemon is started that could outlive the run.
inline QStringList programEnvironment(const QString& display) {
  // The texts as written, whose window titles the benchmarks wait for.
  return {u"DISPLAY="_s + display, u"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"_s,
          u"QT_QPA_PLATFORM=xcb"_s, u"LANGUAGE=zh_CN"_s};
}

}  // namespace desktop
