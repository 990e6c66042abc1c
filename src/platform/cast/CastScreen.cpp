#include "platform/cast/CastScreen.h"

#include <unistd.h>
#include <QLoggingCategory>

#include "platform/PortalParent.h"
#include "platform/cast/CastLoader.h"
#include "platform/cast/CastPortal.h"
#include "platform/cast/CastToken.h"
#include "platform/dbus/PortalRegistry.h"

using namespace Qt::StringLiterals;

namespace {

// Off unless asked for (QT_LOGGING_RULES="tintora.cast.info=true"): how long a start takes, and
// with .debug where the pointer is, to check a desktop's streams against its real pointer.
Q_LOGGING_CATEGORY(lcCast, "tintora.cast", QtWarningMsg)

}  // namespace

CastScreen::CastScreen(const QDBusConnection& bus, QString tokenPath, QObject* parent)
    : LiveScreen(parent), m_portal(new CastPortal(bus, this)), m_tokenPath(std::move(tokenPath)) {
  m_firstFrame.setSingleShot(true);
  connect(&m_firstFrame, &QTimer::timeout, this, [this] {
    fail(LiveFailure::NoStream, u"no frame within %1 ms"_s.arg(m_firstFrameTimeout.count()));
  });
  // The pointer comes from the streams' metadata alone.
  m_portal->setPointerNeeded(true);
  connect(m_portal, &CastPortal::started, this, &CastScreen::onStarted);
  connect(m_portal, &CastPortal::failed, this, &CastScreen::onPortalFailed);
  connect(m_portal, &CastPortal::sessionClosed, this,
          [this] { fail(LiveFailure::Stopped, u"the desktop closed the session"_s); });
}

CastScreen::~CastScreen() {
  close();
}

void CastScreen::open(QWindow* parent) {
  if (m_state != State::Closed) return;
  m_state = State::Opening;
  const QString token = readCastToken(m_tokenPath);
  m_withToken = !token.isEmpty();
  m_opening.start();
  qCInfo(lcCast, "opening %s a kept token", m_withToken ? "with" : "without");
  m_portal->start(token, portalParentWindow(parent));
}

void CastScreen::close() {
  if (m_state == State::Closed) return;
  m_state = State::Closed;
  ++m_generation;
  m_firstFrame.stop();
  m_cast.close();
  m_portal->close();
  m_keys.stop();
}

void CastScreen::onStarted(int remoteFd, const std::vector<CastSource>& sources,
                           const QString& token) {
  // The newest token is the one the desktop accepts next; a session that gives none keeps none.
  if (token.isEmpty() || !writeCastToken(m_tokenPath, token)) dropCastToken(m_tokenPath);
  if (m_state != State::Opening) {
    ::close(remoteFd);
    return;
  }
  qCInfo(lcCast, "started after %lld ms, %zu streams, %s new token", m_opening.elapsed(),
         sources.size(), token.isEmpty() ? "no" : "a");
  openStreams(remoteFd, sources);
}

void CastScreen::openStreams(int remoteFd, const std::vector<CastSource>& sources) {
  m_state = State::Opening;
  const unsigned generation = ++m_generation;
  // PipeWire tells on its own thread; the screen hears it on its own.
  PipeWireCast::Events events{
      [this, generation] {
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
              if (generation != m_generation || m_state != State::Opening) return;
              m_firstFrame.stop();
              m_state = State::Open;
              qCInfo(lcCast, "first frames after %lld ms", m_opening.elapsed());
              m_keys.start();
              Q_EMIT opened();
            },
            Qt::QueuedConnection);
      },
      [this, generation](const QString& why) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, why] {
              if (generation != m_generation) return;
              fail(m_state == State::Open ? LiveFailure::Stopped : LiveFailure::NoStream, why);
            },
            Qt::QueuedConnection);
      }};
  QString error;
  if (!m_opening.isValid()) m_opening.start();
  if (!m_cast.open(remoteFd, sources, std::move(events), error))
    return fail(LiveFailure::NoStream, error);
  m_firstFrame.start(m_firstFrameTimeout);
}

void CastScreen::onPortalFailed(LiveFailure failure, const QString& detail) {
  if (m_state != State::Opening) return;
  // A kept token that the desktop refuses is stale: once more without, which shows the chooser.
  if (std::exchange(m_withToken, false) && failure == LiveFailure::Refused) {
    dropCastToken(m_tokenPath);
    m_portal->start(QString());
    return;
  }
  fail(failure, detail);
}

void CastScreen::fail(LiveFailure failure, const QString& detail) {
  if (m_state == State::Closed) return;
  close();
  qCInfo(lcCast, "failed after %lld ms: %s", m_opening.elapsed(), qPrintable(detail));
  Q_EMIT failed(failure, detail);
}

QPoint CastScreen::cursorPos() {
  if (m_state != State::Open) return m_lastPointer;
  const std::optional<QPoint> pointer = m_cast.pointer();
  if (pointer && *pointer != m_lastPointer) {
    if (lcCast().isDebugEnabled()) {
      const QColor under = pixel(*pointer);
      qCDebug(lcCast, "pointer at %d,%d over %s", pointer->x(), pointer->y(),
              qPrintable(under.isValid() ? under.name() : u"nothing"_s));
    }
    m_lastPointer = *pointer;
  }
  return m_lastPointer;
}

bool CastScreen::knowsPointer() {
  return m_state == State::Open && m_cast.pointer().has_value();
}

bool CastScreen::isKeyDown(Qt::Key key) {
  return m_keys.isDown(key);
}

QImage CastScreen::grab(QRect area) {
  if (m_state != State::Open) return {};
  return m_cast.grab(area);
}

QSize CastScreen::size() {
  return m_state == State::Open ? m_cast.size() : QSize();
}

std::unique_ptr<LiveScreen> sessionBusCastScreen() {
  return std::make_unique<CastScreen>(PortalRegistry::sessionBus(), castTokenPath());
}
