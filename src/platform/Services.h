#pragma once
// The window-system services that Tintora's windows use. Windows take them in their
// constructors, so tests hand in scripted fakes. CreateDesktopServices picks the implementations
// for the platform the program runs on.

#include <memory>

class TrayIcon;
class WindowLayer;

struct Services {
  TrayIcon& tray;
  WindowLayer& windowLayer;
};

// Owns the real implementations for the running QGuiApplication's platform.
class DesktopServices {
 public:
  DesktopServices();
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  [[nodiscard]] Services Get() const { return {*m_tray, *m_windowLayer}; }

 private:
  std::unique_ptr<TrayIcon> m_tray;
  std::unique_ptr<WindowLayer> m_windowLayer;
};
