#pragma once
// The desktop's services that the windows use, as the interfaces of this folder. Windows take them
// in their constructors, so tests hand in scripted fakes. DesktopServices is the loader: it picks
// the back ends (qt/, x11/, portal/, kwin/) for the desktop the program runs on, and it alone reads
// the TINTORA_SCREEN and TINTORA_PORTAL_TIMEOUT_MS switches. Where the screen cannot be read, a
// live screen is offered before the portal's stills: KWin's on Plasma (kwin/), and the portal's
// cast where KWin refuses; the portal's cast on GNOME (cast/); wlroots' screencopy elsewhere on
// Wayland (wlr/), with the cast behind it, and on sway its IPC to put the windows over each
// screen (sway/). TINTORA_SCREEN=portal keeps to the portal's stills,
// TINTORA_SCREEN=cast takes the cast alone.

#include <QString>
#include <memory>

class Clipboard;
class DialogRunner;
class GlobalKeys;
class Instance;
class LiveScreen;
class MessageBox;
class Screen;
class ScreenCapture;
class ScreenPortal;
class Shell;
class TrayIcon;
class WindowLayer;
class PerScreenPlacement;

struct Services {
  TrayIcon& tray;
  WindowLayer& windowLayer;
  MessageBox& messageBox;
  Clipboard& clipboard;
  Shell& shell;
  DialogRunner& dialogs;
  Screen* screen;        // the live screen; none where X11 cannot read it (Wayland, Xwayland)
  ScreenPortal* portal;  // stills of the screen where it cannot be read live
  // The screen streamed by the desktop, where the screen cannot be read: tried before the still.
  LiveScreen* liveScreen = nullptr;
  // Keys that reach the program while another has the focus, where it hears none (Wayland).
  GlobalKeys* globalKeys = nullptr;
  // The desktop's pixels on demand (wlroots' screencopy): a live pick over transparent windows,
  // tried before the still.
  ScreenCapture* screenCapture = nullptr;
  // Where the desktop places the windows over the live desktop itself, all on one screen (sway):
  // puts each over its own.
  PerScreenPlacement* windowPlacement = nullptr;
};

// Owns the real implementations for the running QGuiApplication's platform.
class DesktopServices {
 public:
  DesktopServices();
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  [[nodiscard]] Services services() const {
    return {*m_tray,
            *m_windowLayer,
            *m_messageBox,
            *m_clipboard,
            *m_shell,
            *m_dialogs,
            m_screen.get(),
            m_portal.get(),
            m_liveScreen.get(),
            m_globalKeys.get(),
            m_screenCapture.get(),
            m_windowPlacement.get()};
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
  std::unique_ptr<GlobalKeys> m_globalKeys;
  std::unique_ptr<ScreenCapture> m_screenCapture;
  std::unique_ptr<PerScreenPlacement> m_windowPlacement;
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
