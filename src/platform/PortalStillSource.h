#pragma once
// The portal's still of the whole desktop as a pick source. Any failure ends the pick; it is told
// on the desktop it happened on, with the folder that KDE's portal saves its stills into where
// that is missing. The portal is shared with the portal's colour and the question of what it
// offers: only the answers to this source's own request are its.

#include <QPointer>

#include "platform/PickSource.h"

class PortalStillSource : public PickSource {
  Q_OBJECT
 public:
  // portal outlives the source. drawsPointer: the portal draws the mouse pointer into its stills
  // (KDE's does).
  PortalStillSource(ScreenPortal& portal, PickDesktop desktop, bool drawsPointer,
                    QObject* parent = nullptr);

  [[nodiscard]] Kind kind() const override { return Kind::Still; }
  void open(QWindow* parent) override;
  [[nodiscard]] bool isOpening() const override { return m_asked && m_portal.busy(); }

 private:
  ScreenPortal& m_portal;
  PickDesktop m_desktop;
  bool m_drawsPointer;
  bool m_asked = false;  // the portal's answer is this source's
};
