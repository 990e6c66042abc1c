#pragma once
// One KWin script over its life, as the live screen's pointer and the window's return use it:
// its text written into a file of its own in a private folder of the runtime folder (mode 700 in
// $XDG_RUNTIME_DIR, never the shared temporary folder, where another user could swap it before
// KWin reads it), loaded through org.kde.KWin's /Scripting under a name of its own, run where its
// KWin puts it (/Scripting/Script<id>, or /<id> before KWin 5.22), and unloaded with its file
// removed. Its calls back are its own only when they come from the owner of KWin's name that
// loaded it, while that one still owns the name (KwinOwner): another peer cannot pass for it, and
// nor can a program that takes KWin's name later. The text serves KWin 5 and KWin 6 alike by
// testing what the workspace has (windowList() or clientList(), say), never a version.
//
// Once loaded it ends (ended) when KWin leaves the bus, when another program takes KWin's name,
// and, where watched, when KWin no longer has it loaded.

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/dbus/BusCall.h"
#include "platform/kwin/KwinOwner.h"

class QDBusMessage;
class QDBusPendingCallWatcher;
class QTemporaryDir;

class KwinScript : public QObject {
  Q_OBJECT
 public:
  explicit KwinScript(const QDBusConnection& bus, QObject* parent = nullptr);
  ~KwinScript() override;

  // Writes text, loads it under name and runs it, in place of a script started before (stopped
  // first); timeout bounds the load. Ends in failed, or in the script's own calls; loaded tells
  // that KWin has it, before it runs. Nothing is told before this returns.
  void start(const QString& name, const QString& text, std::chrono::milliseconds timeout);
  // Unloads the script, where KWin has it, and removes its file; nothing is told. wait: the
  // process may end next, so the unload is waited for, and a load still on its way is waited for
  // and undone.
  void stop(bool wait = false);
  [[nodiscard]] bool isStarted() const { return m_started; }
  [[nodiscard]] bool isLoaded() const { return m_loaded; }
  [[nodiscard]] const QString& name() const { return m_name; }
  // The owner of KWin's name that loaded the script; empty before.
  [[nodiscard]] const QString& loadedBy() const { return m_loadedBy; }
  // Whether a call from sender, a message's unique name, is this script's.
  [[nodiscard]] bool isFromScript(const QString& sender) const {
    return m_loaded && !m_loadedBy.isEmpty() && sender == m_loadedBy && m_kwin.isKwin(sender);
  }
  // While loaded, KWin is asked this often whether it still has the script (isScriptLoaded);
  // zero asks nothing.
  void setCheckInterval(std::chrono::milliseconds interval) { m_checkInterval = interval; }

 Q_SIGNALS:
  void loaded();
  // fault: why the bus failed the load, BusFault::Other for what KWin or the file refused.
  void failed(BusFault fault, const QString& why);
  // The script no longer runs: its KWin went, or dropped it.
  void ended(const QString& why);

 private:
  void load(const QString& path, std::chrono::milliseconds timeout);
  void run(int id, bool scriptingPath);
  void check();
  void fail(BusFault fault, const QString& why);
  void end(const QString& why);

  QDBusConnection m_bus;
  KwinOwner m_kwin;
  bool m_started = false;
  bool m_loaded = false;
  QString m_name;
  QString m_loadedBy;         // the owner of KWin's name when the load was answered
  unsigned m_generation = 0;  // of the starts, so that an old one's late answers are dropped
  std::unique_ptr<QTemporaryDir> m_folder;
  // The load asked last, while unanswered: one answered after its script stopped is undone.
  std::optional<QDBusPendingCall> m_loading;
  std::chrono::milliseconds m_checkInterval{0};
  QTimer m_check;
  bool m_checking = false;  // a question to KWin is on its way
};
