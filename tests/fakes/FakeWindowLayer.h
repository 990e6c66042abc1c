#pragma once
// Records each always-on-top request, and each leave for a pick and return from it, in order.

#include <QList>
#include <QString>
#include <functional>

#include "platform/WindowLayer.h"

class FakeWindowLayer : public WindowLayer {
 public:
  void setTopmost(QWidget&, bool on) override { requests << on; }
  [[nodiscard]] bool canKeepOnTop() const override { return keepsOnTop; }
  [[nodiscard]] bool topmost() const { return !requests.isEmpty() && requests.last(); }
  // As the real layers do, so that tests see the window go: hidden, or minimised as on KWin.
  void leaveForPick(QWidget& window) override {
    if (onPickMove) onPickMove(QStringLiteral("leave"));
    if (minimises)
      window.showMinimized();
    else
      WindowLayer::leaveForPick(window);
  }
  void returnFromPick(QWidget& window) override {
    if (onPickMove) onPickMove(QStringLiteral("return"));
    WindowLayer::returnFromPick(window);
  }

  QList<bool> requests;
  bool keepsOnTop = true;
  bool minimises = false;
  std::function<void(const QString&)> onPickMove;  // told "leave" and "return"
};
