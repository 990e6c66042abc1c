#include "platform/kwin/KwinScript.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/kwin/KwinScripting.h"

using namespace Qt::StringLiterals;

namespace {

// The unload that the process waits for on its way out.
constexpr std::chrono::milliseconds kUnloadWait{300};

// A private folder in the runtime folder, which is this user's alone; none where there is none.
std::unique_ptr<QTemporaryDir> scriptFolder(QString* why) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QDir(runtime).exists()) {
    *why = u"no runtime folder (XDG_RUNTIME_DIR)"_s;
    return nullptr;
  }
  // QTemporaryDir makes it mode 700.
  auto folder = std::make_unique<QTemporaryDir>(runtime + u"/tintora-kwin-XXXXXX"_s);
  if (!folder->isValid()) {
    *why = folder->errorString();
    return nullptr;
  }
  return folder;
}

}  // namespace

KwinScript::KwinScript(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_kwin(bus) {
  m_check.setSingleShot(true);
  connect(&m_check, &QTimer::timeout, this, &KwinScript::check);
  connect(&m_kwin, &KwinOwner::lost, this, [this](bool replaced) {
    if (!m_started) return;
    end(replaced ? u"another program took KWin's name"_s : u"KWin left the bus"_s);
  });
}

KwinScript::~KwinScript() {
  stop(true);
}

void KwinScript::start(const QString& name, const QString& text,
                       std::chrono::milliseconds timeout) {
  stop();
  m_started = true;
  m_name = name;
  const unsigned generation = ++m_generation;
  QString why;
  m_folder = scriptFolder(&why);
  const QString path = m_folder ? m_folder->filePath(u"script.js"_s) : QString();
  QFile file(path);
  if (m_folder &&
      (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
       file.write(text.toUtf8()) < 0 || !file.flush()))
    why = file.errorString();
  if (!why.isEmpty()) {
    // Told once start() has returned, as every answer is.
    QTimer::singleShot(0, this, [this, generation, why] {
      if (generation == m_generation) fail(BusFault::Other, u"cannot write the script: "_s + why);
    });
    return;
  }
  file.close();
  load(path, timeout);
}

void KwinScript::load(const QString& path, std::chrono::milliseconds timeout) {
  const QDBusPendingCall pending =
      m_bus.asyncCall(kwin::loadScriptCall(path, m_name), int(timeout.count()));
  m_loading = pending;
  // A load answered after its script stopped is undone at once.
  auto* late = new QDBusPendingCallWatcher(pending, this);
  connect(late, &QDBusPendingCallWatcher::finished, this,
          [this, generation = m_generation, name = m_name](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            if (generation != m_generation && kwin::loadedScriptId(done->reply()) >= 0)
              m_bus.send(kwin::unloadScriptCall(name));
          });
  auto* watcher = new QDBusPendingCallWatcher(pending, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, generation = m_generation](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            if (generation != m_generation) return;
            m_loading.reset();
            const QDBusMessage reply = done->reply();
            if (reply.type() == QDBusMessage::ErrorMessage)
              return fail(busFaultOf(reply),
                          u"KWin did not load the script: "_s + reply.errorMessage());
            const int id = kwin::loadedScriptId(reply);
            if (id < 0) return fail(BusFault::Other, u"KWin refused the script"_s);
            m_loaded = true;
            // The bus told who owned the name before it passed on the load, so this is who
            // loaded it.
            m_loadedBy = m_kwin.owner();
            Q_EMIT loaded();
            if (generation != m_generation) return;  // stopped meanwhile
            if (m_checkInterval.count() > 0) m_check.start(m_checkInterval);
            run(id, true);
          });
}

void KwinScript::run(int id, bool scriptingPath) {
  callBus(m_bus, kwin::runScriptCall(id, scriptingPath), std::chrono::milliseconds(-1), this,
          [this, id, scriptingPath, generation = m_generation](const QDBusMessage& reply) {
            if (generation != m_generation || reply.type() != QDBusMessage::ErrorMessage)
              return;  // its own calls follow
            if (kwin::runAtRootInstead(reply, scriptingPath)) return run(id, false);
            fail(BusFault::Other, u"KWin did not run the script: "_s + reply.errorMessage());
          });
}

void KwinScript::check() {
  if (!m_loaded || m_checking) return;
  m_checking = true;
  callBus(
      m_bus, kwin::isScriptLoadedCall(m_name), m_checkInterval, this,
      [this, generation = m_generation](const QDBusMessage& reply) {
        m_checking = false;
        if (generation != m_generation || !m_loaded) return;
        if (reply.type() == QDBusMessage::ReplyMessage &&
            reply.arguments().value(0).metaType() == QMetaType::fromType<bool>() &&
            !reply.arguments().value(0).toBool())
          return end(u"KWin no longer runs its script"_s);
        // A KWin without isScriptLoaded cannot tell its script's end from a pointer at
        // rest: that end goes unseen, and the script's other ends (KWin leaving, its name
        // taken) are heard as ever. Any other error, or no answer, is asked again.
        if (reply.type() == QDBusMessage::ErrorMessage && busFaultOf(reply) == BusFault::NoMethod)
          return;
        m_check.start(m_checkInterval);
      });
}

void KwinScript::stop(bool wait) {
  if (wait && m_loading && !m_loading->isFinished()) {
    m_loading->waitForFinished();
    if (kwin::loadedScriptId(m_loading->reply()) >= 0) m_loaded = true;
  }
  m_loading.reset();
  ++m_generation;
  m_started = false;
  m_check.stop();
  m_checking = false;
  if (std::exchange(m_loaded, false)) {
    const QDBusMessage call = kwin::unloadScriptCall(m_name);
    if (wait)
      m_bus.call(call, QDBus::Block, int(kUnloadWait.count()));
    else
      m_bus.send(call);  // nothing follows from its answer
  }
  m_loadedBy.clear();
  m_folder.reset();
}

void KwinScript::fail(BusFault fault, const QString& why) {
  if (!m_started) return;
  stop();
  Q_EMIT failed(fault, why);
}

// What KWin ran went with it: there is nothing left to unload, but the file goes.
void KwinScript::end(const QString& why) {
  if (!m_started) return;
  m_loaded = false;
  stop();
  Q_EMIT ended(why);
}
