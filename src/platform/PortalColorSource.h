#pragma once
// The colour that the portal's own picker gives, as a pick source; any failure ends the pick.
// The portal is shared with its still and the question of what it offers: only the answers to
// this source's own request are its.

#include "platform/PickSource.h"

class PortalColorSource : public PickSource {
  Q_OBJECT
 public:
  // portal outlives the source.
  explicit PortalColorSource(ScreenPortal& portal, QObject* parent = nullptr);

  [[nodiscard]] Kind kind() const override { return Kind::Color; }
  void open(QWindow* parent) override;
  [[nodiscard]] bool isOpening() const override { return m_asked && m_portal.busy(); }

 private:
  ScreenPortal& m_portal;
  bool m_asked = false;  // the portal's answer is this source's
};
