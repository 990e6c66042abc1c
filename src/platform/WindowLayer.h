#pragma once
// Puts a window into or out of the always-on-top layer. The layer lasts until changed, also
// across hiding and showing the window.

class QWidget;

class WindowLayer {
 public:
  virtual ~WindowLayer() = default;
  virtual void setTopmost(QWidget& window, bool on) = 0;
  // Whether the window system keeps a window above the others at all.
  [[nodiscard]] virtual bool canKeepOnTop() const { return true; }
};

// For window systems without such a layer.
class NoWindowLayer : public WindowLayer {
 public:
  void setTopmost(QWidget&, bool) override {}
  [[nodiscard]] bool canKeepOnTop() const override { return false; }
};
