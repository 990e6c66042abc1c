#pragma once
// One way to read the screen for a pick: the X server read directly, the desktop's pixels captured
// under windows of the program's own, a screen that the desktop streams, a still of the whole
// desktop, or one colour that the desktop picks itself. The loader lists them in the order the
// running desktop is best read by, and PickSources walks that list at each pick.
//
// open() ends in exactly one of opened, stillTaken, colorPicked or failed. A source that needs no
// answer from the desktop tells before open() returns; the others never do. After opened, the
// source serves screen() (a screen with its own pointer, over which the picker runs in a window
// of its own) or pixels() (pixels without the pointer, over which the picker runs in transparent
// windows that hear it), until close(); failed after opened tells that it stopped. close() ends
// the source at once and tells nothing.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

#include "platform/LiveScreen.h"
#include "platform/ScreenPortal.h"

class QWindow;
class Screen;
class ScreenCapture;
class PerScreenPlacement;

// The desktop as a still's failure is told on it.
enum class PickDesktop { Other, Kde, Gnome };

// The running desktop, from XDG_CURRENT_DESKTOP, a list ("ubuntu:GNOME"; "KDE" alone on Plasma).
[[nodiscard]] PickDesktop runningDesktop();

struct PickFailure {
  enum class Kind {
    Unreadable,      // the screen answers no read (a rootless X server): nothing to tell
    SeveralScreens,  // the windows over the desktop cannot be put over each of its screens
    Capture,         // the desktop's pixels could not be had
    Live,            // the stream: see live
    Portal,          // the still or the colour: see portal
  };
  Kind kind = Kind::Unreadable;
  LiveFailure live = LiveFailure::NoCast;
  PortalFailure portal = PortalFailure::NoPortal;
  // The next pick would meet the same answer: the rest of the run does without this source.
  bool forGood = false;
  // The pick ends here and the user is told; else the next source is tried.
  bool final = false;
  QString detail;  // what went wrong, for the log
  // Where a still failed, the desktop it is told on, and the folder its portal saves stills into
  // where that folder is missing (KDE's cancels at once then).
  PickDesktop desktop = PickDesktop::Other;
  QString missingFolder;

  // A failure of the screen or of the desktop's pixels (kind), which gives way.
  [[nodiscard]] static PickFailure of(Kind kind, const QString& detail) {
    PickFailure failure;
    failure.kind = kind;
    failure.detail = detail;
    return failure;
  }
  // A stream's, for good where the next opening would meet the same answer.
  [[nodiscard]] static PickFailure ofStream(LiveFailure live, const QString& detail) {
    PickFailure failure = of(Kind::Live, detail);
    failure.live = live;
    failure.forGood = live == LiveFailure::NoCast || live == LiveFailure::Refused ||
                      live == LiveFailure::Cancelled;
    return failure;
  }
  // A still's or a colour's: final, it ends the pick; else the next still is tried.
  [[nodiscard]] static PickFailure ofPortal(PortalFailure portal, const QString& detail, bool final,
                                            PickDesktop desktop = PickDesktop::Other) {
    PickFailure failure = of(Kind::Portal, detail);
    failure.portal = portal;
    failure.final = final;
    failure.desktop = desktop;
    return failure;
  }
};

class PickSource : public QObject {
  Q_OBJECT
 public:
  enum class Kind {
    Screen,   // read directly, with its own pointer (X11)
    Desktop,  // the desktop's pixels on demand, without the pointer (wlroots' screencopy)
    Stream,   // streamed by the desktop once it agrees (KWin's captures, the portal's cast)
    Still,    // one still of the whole desktop, asked for once the main window has left
    Color,    // one colour that the desktop picks itself
  };

  using QObject::QObject;

  [[nodiscard]] virtual Kind kind() const = 0;
  // parent: the window that the pick is made for, which a dialog of the desktop's belongs to; may
  // be null. Ignored while opening or open.
  virtual void open(QWindow* parent) = 0;
  virtual void close() {}
  // From open() until its answer or close().
  [[nodiscard]] virtual bool isOpening() const = 0;
  // Once opened: by kind, the screen (Screen, Stream) or the pixels (Desktop); else none.
  [[nodiscard]] virtual Screen* screen() { return nullptr; }
  [[nodiscard]] virtual ScreenCapture* pixels() { return nullptr; }
  // Where the windows over the desktop are put over their screens, for pixels(); none: all are
  // one screen's.
  [[nodiscard]] virtual PerScreenPlacement* placement() { return nullptr; }

 Q_SIGNALS:
  void opened();
  // showsPointer: the mouse pointer is drawn into the still where it stood, and the colours there
  // are its own.
  void stillTaken(const QImage& still, bool showsPointer);
  void colorPicked(const QColor& color);
  void failed(const PickFailure& failure);
};
