#include "platform/kwin/KwinWindowLayer.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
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

KwinWindowLayer::KwinWindowLayer(const QDBusConnection& bus, QObject* parent)
    : QObject(parent),
      m_bus(bus),
      m_script(bus),
      m_answers(std::make_unique<ScriptAnswers>(*this)) {
  m_timeout.setSingleShot(true);
  m_timeout.setInterval(kDefaultTimeout);
  connect(&m_timeout, &QTimer::timeout, this, [this] {
    fallBack(u"KWin's script did not tell back within %1 ms"_s.arg(
        m_timeout.intervalAsDuration().count()));
  });
  m_bus.registerObject(kAnswerPath, m_answers.get(), QDBusConnection::ExportAllSlots);
  connect(&m_script, &KwinScript::failed, this,
          [this](BusFault, const QString& why) { fallBack(why); });
  // Its KWin went, or another program took KWin's name: no answer will come from it.
  connect(&m_script, &KwinScript::ended, this, &KwinWindowLayer::fallBack);
  connect(&m_script, &KwinScript::loaded, this, [this] {
    // Closed meanwhile: nothing to bring back.
    if (!m_window || !m_window->isVisible()) finish();
  });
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
  m_window = window;
  m_returning = true;
  m_timeout.start();
  if (!m_bus.isConnected()) return fallBack(u"no session bus"_s);
  if (m_bus.objectRegisteredAt(kAnswerPath) != m_answers.get())
    return fallBack(u"the script's answer cannot reach this process"_s);
  const QString name =
      u"tintora-return-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++m_count);
  m_script.start(name, scriptText(QCoreApplication::applicationPid(), m_bus.baseService(), name),
                 m_timeout.intervalAsDuration());
}

void KwinWindowLayer::takeAnswer(const QString& sender, const QString& name, bool found) {
  if (!m_returning || m_script.name() != name || !m_script.isFromScript(sender)) return;
  if (!found) return fallBack(u"KWin's script found no minimised window of this process"_s);
  finish();
  Q_EMIT returned(true);
}

void KwinWindowLayer::fallBack(const QString& reason) {
  if (!m_returning) return;
  m_fallbackReason = reason;
  qWarning().noquote() << "The main window's return through KWin:" << reason;
  finish();
  Q_EMIT returned(false);
}

// The script unloaded and its file removed, whatever became of it.
void KwinWindowLayer::finish() {
  m_timeout.stop();
  m_returning = false;
  m_window.clear();
  m_script.stop();  // no answer awaited: nothing follows from it
}

std::unique_ptr<WindowLayer> sessionBusKwinWindowLayer() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusConnectionInterface* names = bus.interface();
  if (!names || !names->isServiceRegistered(kwin::service())) return nullptr;
  return std::make_unique<KwinWindowLayer>(bus);
}

#include "KwinWindowLayer.moc"
