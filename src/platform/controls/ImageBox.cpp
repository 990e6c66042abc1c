#include "platform/controls/ImageBox.h"

#include <QMouseEvent>
#include <QPainter>

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageBox::setPicture(const QImage& picture) {
  if (picture == m_picture) return;
  m_picture = picture;
  stretch();
}

void ImageBox::resizeEvent(QResizeEvent*) {
  stretch();
}

void ImageBox::stretch() {
  m_shown = m_picture.isNull() || size().isEmpty()
                ? QImage()
                : m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  update();
}

QColor ImageBox::colorAt(QPoint at) const {
  if (m_shown.isNull() || !m_shown.rect().contains(at)) return {};
  return QColor(m_shown.pixel(at)).toRgb();
}

void ImageBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_shown.isNull())
    painter.fillRect(rect(), palette().window());
  else
    painter.drawImage(0, 0, m_shown);
}

void ImageBox::mousePressEvent(QMouseEvent* event) {
  Q_EMIT pressed(event->position().toPoint());
}
