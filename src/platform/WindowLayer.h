#pragma once
// Puts a window into or out of the always-on-top layer. The layer lasts until changed, also
// across hiding and showing the window. And takes a window out of the way for a pick from the
// screen and back afterwards, where the window system would otherwise lose its place.

#include <QWidget>

class WindowLayer {
 public:
  virtual ~WindowLayer() = default;
  virtual void setTopmost(QWidget& window, bool on) = 0;
  // Whether the window system keeps a window above the others at all.
  [[nodiscard]] virtual bool canKeepOnTop() const { return true; }

  // The window leaves the screen before the desktop's still is taken or the picker opens.
  virtual void leaveForPick(QWidget& window) { window.hide(); }
  // The pick is over, and the window's owner has shown it again as it was (or not, when it
  // closed). Where leaving was more than a hide, what the owner's show cannot undo is undone here.
  virtual void returnFromPick(QWidget& window) { Q_UNUSED(window); }
};

// For window systems without such a layer.
class NoWindowLayer : public WindowLayer {
 public:
  void setTopmost(QWidget&, bool) override {}
  [[nodiscard]] bool canKeepOnTop() const override { return false; }
};
