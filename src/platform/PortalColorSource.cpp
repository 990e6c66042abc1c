#include "platform/PortalColorSource.h"

PortalColorSource::PortalColorSource(ScreenPortal& portal, QObject* parent)
    : PickSource(parent), m_portal(portal) {
  connect(&m_portal, &ScreenPortal::colorPicked, this, [this](const QColor& color) {
    if (std::exchange(m_asked, false)) Q_EMIT colorPicked(color);
  });
  connect(&m_portal, &ScreenPortal::failed, this,
          [this](PortalFailure failure, const QString& detail) {
            if (!std::exchange(m_asked, false)) return;
            Q_EMIT failed(PickFailure::ofPortal(failure, detail, true));
          });
}

void PortalColorSource::open(QWindow* parent) {
  if (m_portal.busy()) return;
  m_asked = true;
  m_portal.requestPickedColor(parent);
}
