#include "platform/WindowKeyTaps.h"

#include <QCoreApplication>
#include <QKeyEvent>

WindowKeyTaps::WindowKeyTaps(QObject* parent) : QObject(parent) {
  m_clock.start();
}

void WindowKeyTaps::start() {
  // The application may be a plain QCoreApplication, and qApp is a QGuiApplication cast wherever
  // <QKeyEvent> brings in its header.
  if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

void WindowKeyTaps::stop() {
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
  m_held.clear();
  m_latch = KeyTapLatch();
}

bool WindowKeyTaps::isDown(Qt::Key key) {
  return m_latch.isDown(key, m_held.value(key), m_clock.elapsed());
}

bool WindowKeyTaps::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched->isWidgetType() && !key->isAutoRepeat()) {
      const auto name = static_cast<Qt::Key>(key->key());
      const bool press = event->type() == QEvent::KeyPress;
      m_held[name] = press;
      if (press)
        m_latch.press(name, m_clock.elapsed());
      else
        m_latch.release(name);
    }
  }
  return QObject::eventFilter(watched, event);
}
