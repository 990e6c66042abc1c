#pragma once
// The desktop's services that the windows use, as the interfaces of this folder. Windows take them
// in their constructors, so tests hand in scripted fakes. DesktopServices is the loader: it picks
// the back ends (qt/, x11/, portal/, kwin/, cast/, wlr/, sway/) for the desktop the program runs
// on, and it alone reads the TINTORA_SCREEN and TINTORA_PORTAL_TIMEOUT_MS switches.
//
// A pick walks one list of pick sources (PickSources), which the loader makes in this order,
// each where the desktop has it: the X server read directly (x11/); wlroots' screencopy on
// another Wayland desktop than Plasma or GNOME (wlr/), with sway's IPC to put the windows over
// each screen (sway/); KWin's captures and pointer on Plasma (kwin/); the portal's screen cast
// (cast/); KWin's still on Plasma; the portal's still; the portal's colour (portal/).
// TINTORA_SCREEN=portal keeps to the stills, TINTORA_SCREEN=cast takes the cast as the one live
// way. None of it costs anything before a pick.

#include <QString>
#include <memory>

class Clipboard;
class DialogRunner;
class GlobalKeys;
class Instance;
class MessageBox;
class PickSources;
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
  // The ways to read the screen for a pick, in the order the desktop is best read by.
  PickSources& pickSources;
  // Keys that reach the program while another has the focus, where it hears none (Wayland).
  GlobalKeys* globalKeys = nullptr;
};

// Owns the real implementations for the running QGuiApplication's platform.
class DesktopServices {
 public:
  DesktopServices();
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  [[nodiscard]] Services services() const {
    return {*m_tray,  *m_windowLayer, *m_messageBox,  *m_clipboard,
            *m_shell, *m_dialogs,     *m_pickSources, m_globalKeys.get()};
  }
  // The screen that X11 reads, where it can (canReadScreenLive), for measures of it alone.
  [[nodiscard]] Screen* x11Screen() const { return m_screen.get(); }

 private:
  std::unique_ptr<TrayIcon> m_tray;
  std::unique_ptr<WindowLayer> m_windowLayer;
  std::unique_ptr<MessageBox> m_messageBox;
  std::unique_ptr<Clipboard> m_clipboard;
  std::unique_ptr<Shell> m_shell;
  std::unique_ptr<DialogRunner> m_dialogs;
  std::unique_ptr<GlobalKeys> m_globalKeys;
  // What the pick sources read from: declared before them, so that it outlives them.
  std::unique_ptr<Screen> m_screen;
  std::unique_ptr<ScreenPortal> m_portal;
  std::unique_ptr<ScreenCapture> m_screenCapture;
  std::unique_ptr<PerScreenPlacement> m_windowPlacement;
  std::unique_ptr<PickSources> m_pickSources;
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
