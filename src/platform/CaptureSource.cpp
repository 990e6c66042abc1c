#include "platform/CaptureSource.h"

#include <QGuiApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

CaptureSource::CaptureSource(ScreenCapture& capture, PerScreenPlacement* placement, QObject* parent)
    : PickSource(parent), m_capture(capture), m_placement(placement) {}

void CaptureSource::open(QWindow*) {
  if (m_open) return;
  if (QGuiApplication::screens().size() > 1 && !m_placement)
    return Q_EMIT failed(PickFailure::of(PickFailure::Kind::SeveralScreens,
                                         u"the desktop places the windows over its screens"
                                         u" itself, all on one"_s));
  if (!m_capture.open() || m_capture.capture(QRect(0, 0, 1, 1)).isNull()) {
    const QString why = m_capture.failure();
    m_capture.close();
    return Q_EMIT failed(PickFailure::of(PickFailure::Kind::Capture, why));
  }
  m_open = true;
  Q_EMIT opened();
}

void CaptureSource::close() {
  if (!std::exchange(m_open, false)) return;
  m_capture.close();
}

QImage CaptureSource::capture(QRect area) {
  QImage part = m_open ? m_capture.capture(area) : QImage();
  if (part.isNull() && m_open) {
    const QString why = m_capture.failure();
    close();
    // Told after the poll that read it: its picker must not close inside its own poll.
    QTimer::singleShot(
        0, this, [this, why] { Q_EMIT failed(PickFailure::of(PickFailure::Kind::Capture, why)); });
  }
  return part;
}
