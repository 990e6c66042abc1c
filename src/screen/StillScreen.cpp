#include "screen/StillScreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>
#include <optional>

#include "screen/ScreenPicker.h"
#include "screen/StillWindow.h"

namespace {

std::optional<Qt::Key> pickerKeyOf(const QKeyEvent& event) {
  const auto key = static_cast<Qt::Key>(event.key());
  if (key == ScreenPicker::kGrabKey || key == ScreenPicker::kCloseKey) return key;
  return std::nullopt;
}

}  // namespace

StillScreen::StillScreen(const QImage& still, QObject* parent)
    : QObject(parent), m_still(still.convertToFormat(QImage::Format_RGB32)) {
  for (const QScreen* screen : QGuiApplication::screens()) m_desktop |= screen->geometry();
  if (!m_desktop.isEmpty()) m_scale = m_still.width() / double(m_desktop.width());
  m_clock.start();
  qApp->installEventFilter(this);
}

StillScreen::~StillScreen() {
  for (const QPointer<StillWindow>& window : m_windows)
    if (window) window->close();
}

void StillScreen::show() {
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect logical = screen->geometry();
    const QRect part(physicalOf(logical.topLeft()),
                     physicalOf(logical.bottomRight() + QPointF(1, 1)) - QPoint(1, 1));
    auto* window = new StillWindow(m_still, part, screen);
    m_windows.emplace_back(window);
    window->showFullScreen();
  }
}

QWidget* StillScreen::anchor() const {
  return m_windows.empty() ? nullptr : m_windows.front().data();
}

QPoint StillScreen::physicalOf(QPointF logical) const {
  const QPointF relative = (logical - m_desktop.topLeft()) * m_scale;
  return QPoint(static_cast<int>(std::floor(relative.x())),
                static_cast<int>(std::floor(relative.y())));
}

QColor StillScreen::pixel(QPoint at) {
  if (!m_still.rect().contains(at)) return {};
  return m_still.pixelColor(at);
}

bool StillScreen::isKeyDown(Qt::Key key) {
  return m_latch.isDown(key, m_held.value(key), m_clock.elapsed());
}

QImage StillScreen::grab(QRect area) {
  if (area.isEmpty()) return {};
  QImage part(area.size(), QImage::Format_RGB32);
  part.fill(Qt::black);
  const QRect inside = area & m_still.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    std::copy_n(
        reinterpret_cast<const QRgb*>(m_still.constScanLine(y)) + inside.left(), inside.width(),
        reinterpret_cast<QRgb*>(part.scanLine(y - area.top())) + inside.left() - area.left());
  return part;
}

bool StillScreen::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // A still shown under a resting pointer hears of it by the enter event alone.
    case QEvent::Enter:
    case QEvent::MouseMove: {
      auto* window = qobject_cast<StillWindow*>(watched);
      if (window) {
        // The widget's position is rounded to whole logical pixels, which loses physical ones at
        // scale 2 and rounds the last half pixel off the screen; the window's keeps the fraction.
        const auto* pointer = static_cast<QSinglePointEvent*>(event);
        m_pointer = physicalOf(window->screen()->geometry().topLeft() + pointer->scenePosition());
        m_pointerKnown = true;
      }
      break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!watched->isWidgetType() || key->isAutoRepeat()) break;
      if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_S &&
          key->modifiers() == Qt::AltModifier && qobject_cast<StillWindow*>(watched)) {
        Q_EMIT saveRequested();
        return true;
      }
      const std::optional<Qt::Key> picker = pickerKeyOf(*key);
      if (!picker) break;
      const bool press = event->type() == QEvent::KeyPress;
      m_held[*picker] = press;
      if (press)
        m_latch.press(*picker, m_clock.elapsed());
      else
        m_latch.release(*picker);
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
