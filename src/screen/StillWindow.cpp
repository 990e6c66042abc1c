#include "screen/StillWindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

StillWindow::StillWindow(const QImage& still, QRect part, QScreen* screen)
    : m_still(still), m_part(part) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  if (m_still.isNull())
    setAttribute(Qt::WA_TranslucentBackground);
  else
    setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  setScreen(screen);
  setGeometry(screen->geometry());
  if (m_still.isNull()) setFixedSize(screen->geometry().size());
}

void StillWindow::paintEvent(QPaintEvent* event) {
  // Over the live desktop the window's cleared background is all there is.
  if (m_still.isNull()) return;
  QPainter painter(this);
  const QRectF target = event->rect();
  const double sx = m_part.width() / double(width());
  const double sy = m_part.height() / double(height());
  const QRectF source(m_part.x() + target.x() * sx, m_part.y() + target.y() * sy,
                      target.width() * sx, target.height() * sy);
  painter.drawImage(target, m_still, source);
}
