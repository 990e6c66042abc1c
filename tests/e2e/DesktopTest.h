#pragma once
// The main() of a test that drives programs on a desktop of its own.

#include <QApplication>
#include <QTest>

#include "XSession.h"

// Runs the test class on a private Xvfb of this process with a window manager, and a system tray
// where the test needs one; 1 when the desktop could not be set up, else the failures.
template <typename Test>
int runOnPrivateDesktop(int argc, char* argv[], bool withTray = false) {
  XSession x;
  if (!x.startServerForThisProcess()) {
    qCritical("Xvfb did not start");
    return 1;
  }
  QApplication app(argc, argv);
  if (const QString problem = x.startDesktop(withTray); !problem.isEmpty()) {
    qCritical("%s", qPrintable(problem));
    return 1;
  }
  Test test;
  return QTest::qExec(&test, argc, argv);
}
