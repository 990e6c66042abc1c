#include "platform/PortalStillSource.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

PickDesktop runningDesktop() {
  const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
  if (desktops.contains(u"KDE"_s, Qt::CaseInsensitive)) return PickDesktop::Kde;
  if (desktops.contains(u"GNOME"_s, Qt::CaseInsensitive)) return PickDesktop::Gnome;
  return PickDesktop::Other;
}

PortalStillSource::PortalStillSource(ScreenPortal& portal, PickDesktop desktop, bool drawsPointer,
                                     QObject* parent)
    : PickSource(parent), m_portal(portal), m_desktop(desktop), m_drawsPointer(drawsPointer) {
  connect(&m_portal, &ScreenPortal::stillTaken, this, [this](const QImage& still) {
    if (!std::exchange(m_asked, false)) return;
    Q_EMIT stillTaken(still, m_drawsPointer || m_portal.stillShowsPointer());
  });
  connect(&m_portal, &ScreenPortal::failed, this,
          [this](PortalFailure failure, const QString& detail) {
            if (!std::exchange(m_asked, false)) return;
            PickFailure told = PickFailure::ofPortal(failure, detail, true, m_desktop);
            // Where KDE's portal saves its stills, which Qt finds as KDE does.
            if (m_desktop == PickDesktop::Kde) {
              const QString pictures =
                  QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
              if (!pictures.isEmpty() && !QDir(pictures).exists())
                told.missingFolder = QDir::toNativeSeparators(pictures);
            }
            Q_EMIT failed(told);
          });
}

void PortalStillSource::open(QWindow* parent) {
  if (m_portal.busy()) return;
  m_asked = true;
  m_portal.requestStill(parent);
}
