#pragma once
// The main window's way out of a pick and back, natively on KWin. KWin places a window that was
// hidden and shown again anew, so the window is minimised instead, which keeps its place and
// keeps it out of the still. Nothing in Wayland takes a minimise back, and KWin refuses the
// activation that Qt asks for once the still's window has had it: a small KWin script, loaded
// through org.kde.KWin's /Scripting, unminimises this process's windows and activates them
// (unless a dialog of the process's has the focus by then). It is written to a private folder
// (KwinScript), tells back over D-Bus that it ran (heard only from the owner of KWin's name that
// loaded it), and is then unloaded and its file removed. A KWin that refuses the script, is gone,
// or does not tell back in time leaves the window as Qt's show left it: shown to the program, at
// worst still minimised in the taskbar, whence the user restores it. Nothing waits for KWin: every
// call is answered asynchronously.

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/WindowLayer.h"
#include "platform/kwin/KwinScript.h"

class KwinWindowLayer : public QObject, public NoWindowLayer {
  Q_OBJECT
 public:
  // KWin runs such a script within a few milliseconds.
  static constexpr std::chrono::milliseconds kDefaultTimeout{3000};

  explicit KwinWindowLayer(const QDBusConnection& bus, QObject* parent = nullptr);
  ~KwinWindowLayer() override;

  void leaveForPick(QWidget& window) override;
  void returnFromPick(QWidget& window) override;

  // How long KWin may take to load and run the script, and to tell back.
  void setTimeout(std::chrono::milliseconds timeout) { m_timeout.setInterval(timeout); }
  // Why the last return was not KWin's, for the log; empty when it was.
  [[nodiscard]] QString fallbackReason() const { return m_fallbackReason; }
  // The script's answer, from the bus: name is the script's, found whether a window came back.
  void takeAnswer(const QString& sender, const QString& name, bool found);

 Q_SIGNALS:
  // A return is over: KWin's script brought the window back, or it did not.
  void returned(bool throughKwin);

 private:
  void start(const QPointer<QWidget>& window);
  void fallBack(const QString& reason);
  void finish();

  QDBusConnection m_bus;
  KwinScript m_script;                 // the return's, one of its own for each return
  std::unique_ptr<QObject> m_answers;  // on the bus, for the scripts to call
  QPointer<QWidget> m_window;          // the one coming back
  bool m_returning = false;
  QString m_fallbackReason;
  int m_count = 0;  // returns so far, which name the scripts
  QTimer m_timeout;
};
