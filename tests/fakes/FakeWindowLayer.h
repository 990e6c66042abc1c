#pragma once
// Records each always-on-top request.

#include <QList>

#include "platform/WindowLayer.h"

class FakeWindowLayer : public WindowLayer {
 public:
  void setTopmost(QWidget&, bool on) override { requests << on; }
  [[nodiscard]] bool canKeepOnTop() const override { return keepsOnTop; }
  [[nodiscard]] bool topmost() const { return !requests.isEmpty() && requests.last(); }

  QList<bool> requests;
  bool keepsOnTop = true;
};
