#pragma once
// The desktop's services that the windows use, as the interfaces of this folder. Windows take them
// in their constructors, so tests hand in scripted fakes. DesktopServices is the loader: it picks
// the back ends (qt/, x11/, portal/, kwin/) for the desktop the program runs on, and it alone reads
// the TINTORA_SCREEN and TINTORA_PORTAL_TIMEOUT_MS switches. TINTORA_SCREEN=cast offers the
// desktop's screen cast (cast/) where the screen cannot be read. Elsewhere on Wayland, but for
// GNOME and KDE, which have no screencopy of wlroots, the loader offers wlroots' screencopy (wlr/);
// TINTORA_SCREEN=portal keeps to the portal's still.

#include <QString>
#include <memory>

class Clipboard;
class DialogRunner;
class Instance;
class LiveScreen;
class MessageBox;
class Screen;
class ScreenCapture;
class ScreenPortal;
class Shell;
class TrayIcon;
class WindowLayer;

struct Services {
  TrayIcon& tray;
  WindowLayer& windowLayer;
  MessageBox& messageBox;
  Clipboard& clipboard;
  Shell& shell;
  DialogRunner& dialogs;
  Screen* screen;        // the live screen; none where X11 cannot read it (Wayland, Xwayland)
  ScreenPortal* portal;  // stills of the screen where it cannot be read live
  // The screen streamed by the desktop (TINTORA_SCREEN=cast): used instead of the still.
  LiveScreen* liveScreen = nullptr;
  // The desktop's pixels on demand (wlroots' screencopy): a live pick over transparent windows,
  // tried before the still.
  ScreenCapture* screenCapture = nullptr;
};

// Owns the real implementations for the running QGuiApplication's platform.
class DesktopServices {
 public:
  DesktopServices();
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  [[nodiscard]] Services services() const {
    return {*m_tray,    *m_windowLayer, *m_messageBox,  *m_clipboard,       *m_shell,
            *m_dialogs, m_screen.get(), m_portal.get(), m_liveScreen.get(), m_screenCapture.get()};
  }

 private:
  std::unique_ptr<TrayIcon> m_tray;
  std::unique_ptr<WindowLayer> m_windowLayer;
  std::unique_ptr<MessageBox> m_messageBox;
  std::unique_ptr<Clipboard> m_clipboard;
  std::unique_ptr<Shell> m_shell;
  std::unique_ptr<DialogRunner> m_dialogs;
  std::unique_ptr<Screen> m_screen;
  std::unique_ptr<ScreenPortal> m_portal;
  std::unique_ptr<LiveScreen> m_liveScreen;
  std::unique_ptr<ScreenCapture> m_screenCapture;
};

// Whether the screen can be read live: an X server that is not Xwayland, which is rootless and
// answers no read of the root window. TINTORA_SCREEN=portal says no, so that tests can take the
// portal's way on any X server.
[[nodiscard]] bool canReadScreenLive();

// The program's id on the desktop: its desktop entry's name, its bus name.
inline constexpr char kApplicationId[] = "io.github.tintora.tintora";

// Makes this process the desktop session's one instance of the program, or hands request to the
// instance that runs and returns nothing: the process then has nothing left to do.
[[nodiscard]] std::unique_ptr<Instance> claimInstance(const QString& request);
