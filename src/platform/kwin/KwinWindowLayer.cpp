#include "platform/kwin/KwinWindowLayer.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QTemporaryFile>
#include <QWidget>

#include "platform/kwin/KwinLoader.h"
#include "platform/kwin/KwinScripting.h"

using namespace Qt::StringLiterals;

namespace {

const QString kAnswerPath = u"/io/github/tintora/tintora/KwinReturn"_s;
const QString kAnswerInterface = u"io.github.tintora.tintora.KwinReturn"_s;

// This process's minimised windows come back, the last one active unless a dialog of the
// process's has the focus (a message the pick's end shows, which would lose its keys); the script
// then tells which script it was and whether it found one. KWin knows each window's pid. KWin 6
// calls them windows (windowList(), activeWindow), KWin 5 clients (clientList(), activeClient):
// what the workspace has decides, once.
QString scriptText(qint64 pid, const QString& answerService, const QString& name) {
  return uR"(var pid = %1;
var windows = typeof workspace.windowList === "function";
function activate(w) {
  if (windows) workspace.activeWindow = w;
  else workspace.activeClient = w;
}
var active = windows ? workspace.activeWindow : workspace.activeClient;
var dialog = active && active.pid == pid && active.transient;
var found = false;
var all = windows ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < all.length; ++i) {
  var w = all[i];
  if (w.pid == pid && w.minimized) {
    w.minimized = false;
    if (!dialog) activate(w);
    found = true;
  }
}
callDBus("%2", "%3", "%4", "done", "%5", found);
)"_s.arg(QString::number(pid), answerService, kAnswerPath, kAnswerInterface, name);
}

// Where the scripts call back; only KWin's answer counts.
class ScriptAnswers : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.tintora.tintora.KwinReturn")
 public:
  explicit ScriptAnswers(KwinWindowLayer& layer) : m_layer(layer) {}

 public Q_SLOTS:
  void done(const QString& name, bool found) {
    m_layer.takeAnswer(message().service(), name, found);
  }

 private:
  KwinWindowLayer& m_layer;
};

}  // namespace

struct KwinWindowLayer::Return {
  QPointer<QWidget> window;
  QString name;  // the script's, one of its own for each return
  std::unique_ptr<QTemporaryFile> file;
  bool loaded = false;
};

KwinWindowLayer::KwinWindowLayer(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_kwin(bus), m_answers(std::make_unique<ScriptAnswers>(*this)) {
  m_timeout.setSingleShot(true);
  m_timeout.setInterval(kDefaultTimeout);
  connect(&m_timeout, &QTimer::timeout, this, [this] {
    fallBack(u"KWin's script did not tell back within %1 ms"_s.arg(
        m_timeout.intervalAsDuration().count()));
  });
  m_bus.registerObject(kAnswerPath, m_answers.get(), QDBusConnection::ExportAllSlots);
}

KwinWindowLayer::~KwinWindowLayer() {
  m_bus.unregisterObject(kAnswerPath);
  finish();
}

void KwinWindowLayer::leaveForPick(QWidget& window) {
  window.showMinimized();
}

void KwinWindowLayer::returnFromPick(QWidget& window) {
  // After the event that asked for it: a main window that closes hides once its close event is
  // over, and a closed window is not brought back.
  QMetaObject::invokeMethod(
      this, [this, w = QPointer<QWidget>(&window)] { start(w); }, Qt::QueuedConnection);
}

void KwinWindowLayer::start(const QPointer<QWidget>& window) {
  if (!window || !window->isVisible()) return;
  finish();
  m_fallbackReason.clear();
  // Qt hears nothing of the script's unminimise; and without KWin, the taskbar holds the window.
  if (window->isMinimized()) window->showNormal();
  m_return = std::make_unique<Return>();
  m_return->window = window;
  m_return->name = u"tintora-return-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++m_count);
  m_timeout.start();
  if (!m_bus.isConnected()) return fallBack(u"no session bus"_s);
  if (m_bus.objectRegisteredAt(kAnswerPath) != m_answers.get())
    return fallBack(u"the script's answer cannot reach this process"_s);
  // A file of this user's alone (QTemporaryFile's mode is 0600), which KWin reads when it runs
  // the script.
  m_return->file = std::make_unique<QTemporaryFile>(QDir::tempPath() + u"/tintora-XXXXXX.js"_s);
  if (!m_return->file->open() ||
      m_return->file->write(
          scriptText(QCoreApplication::applicationPid(), m_bus.baseService(), m_return->name)
              .toUtf8()) < 0 ||
      !m_return->file->flush())
    return fallBack(u"cannot write the script: "_s + m_return->file->errorString());
  load();
}

void KwinWindowLayer::load() {
  const QDBusMessage call = kwin::loadScriptCall(m_return->file->fileName(), m_return->name);
  whenAnswered(m_bus.asyncCall(call), m_return->name, [this](const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ErrorMessage)
      return fallBack(u"KWin did not load the script: "_s + reply.errorMessage());
    const int id = kwin::loadedScriptId(reply);
    if (id < 0) return fallBack(u"KWin refused the script"_s);
    m_return->loaded = true;
    if (!m_return->window || !m_return->window->isVisible()) {
      // Closed meanwhile: nothing to bring back.
      finish();
      return;
    }
    run(id, true);
  });
}

// KWin 5 put a script at /<id>, later ones at /Scripting/Script<id>.
void KwinWindowLayer::run(int id, bool scriptingPath) {
  whenAnswered(m_bus.asyncCall(kwin::runScriptCall(id, scriptingPath)), m_return->name,
               [this, id, scriptingPath](const QDBusMessage& reply) {
                 if (reply.type() != QDBusMessage::ErrorMessage) return;  // its answer follows
                 if (kwin::runAtRootInstead(reply, scriptingPath)) return run(id, false);
                 fallBack(u"KWin did not run the script: "_s + reply.errorMessage());
               });
}

// then runs with the reply, unless the return named name is over by then.
void KwinWindowLayer::whenAnswered(const QDBusPendingCall& call, const QString& name,
                                   const std::function<void(const QDBusMessage&)>& then) {
  auto* watcher = new QDBusPendingCallWatcher(call, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, name, then](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            if (m_return && m_return->name == name) then(done->reply());
          });
}

void KwinWindowLayer::takeAnswer(const QString& sender, const QString& name, bool found) {
  if (!m_return || !m_return->loaded || m_return->name != name || !m_kwin.isKwin(sender)) return;
  if (!found) return fallBack(u"KWin's script found no minimised window of this process"_s);
  finish();
  Q_EMIT returned(true);
}

void KwinWindowLayer::fallBack(const QString& reason) {
  m_fallbackReason = reason;
  qWarning().noquote() << "The main window's return through KWin:" << reason;
  finish();
  Q_EMIT returned(false);
}

// The script unloaded and its file removed, whatever became of it.
void KwinWindowLayer::finish() {
  m_timeout.stop();
  const std::unique_ptr<Return> done = std::move(m_return);
  if (!done || !done->loaded) return;
  m_bus.send(kwin::unloadScriptCall(done->name));  // no answer awaited: nothing follows from it
}

std::unique_ptr<WindowLayer> sessionBusKwinWindowLayer() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusConnectionInterface* names = bus.interface();
  if (!names || !names->isServiceRegistered(kwin::service())) return nullptr;
  return std::make_unique<KwinWindowLayer>(bus);
}

#include "KwinWindowLayer.moc"
