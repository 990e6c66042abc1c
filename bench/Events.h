#pragma once
// Waiting in the benchmarks: the event loop runs while the clock does.

#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <chrono>

namespace events {

inline void processEventsFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
}

// Whether the window was shown on the screen within ten seconds.
inline bool waitExposed(QWidget& window) {
  for (int i = 0; i < 1000; ++i) {
    if (window.windowHandle() && window.windowHandle()->isExposed()) return true;
    processEventsFor(10);
  }
  return false;
}

}  // namespace events
