#pragma once
// The desktop portal's ScreenCast interface (org.freedesktop.portal.ScreenCast): one session of
// whole monitors, from CreateSession through SelectSources and Start (where the desktop may show
// its chooser) to OpenPipeWireRemote, the PipeWire connection that carries the streams. Each of
// the first three answers through a request object's Response signal, subscribed to before the
// call and heard only from the portal itself; a step that is not answered in time, or a portal
// that leaves the bus, fails the start.
//
// The cursor is asked for as metadata where the desktop offers that (the pointer's place, without
// drawing it into the frames), else hidden; the session is asked to persist until revoked, and a
// restore token passed in skips the chooser where the desktop still accepts it. The program's app
// id is told to the portal first (PortalRegistry).

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <vector>

#include "platform/LiveScreen.h"
#include "platform/cast/PipeWireCast.h"
#include "platform/dbus/PortalRequest.h"
#include "platform/dbus/PortalSession.h"

class QDBusMessage;
class QDBusPendingCallWatcher;

class CastPortal : public QObject {
  Q_OBJECT
 public:
  // The steps before the chooser answer at once; the chooser waits for a person.
  static constexpr std::chrono::milliseconds kDefaultStepTimeout{10000};
  static constexpr std::chrono::milliseconds kDefaultChooserTimeout{120000};
  static constexpr unsigned kCursorHidden = 1;
  static constexpr unsigned kCursorMetadata = 4;

  explicit CastPortal(const QDBusConnection& bus, QObject* parent = nullptr);
  ~CastPortal() override;

  // Ends in started or failed, never before it returns. Ignored while a start runs or a session
  // is open. parentWindow: the portal's name of the window that the chooser belongs to, or empty.
  void start(const QString& restoreToken, const QString& parentWindow = {});
  // Ends the session (Session.Close) or the start, and tells nothing.
  void close();
  [[nodiscard]] bool busy() const { return m_step != Step::None; }
  // The cursor mode asked for: kCursorMetadata where the portal offers it.
  [[nodiscard]] unsigned cursorMode() const { return m_cursorMode; }
  // A start where the portal gives no pointer positions then fails (NoCast) before any chooser
  // shows: for a screen that learns the pointer from the cast alone.
  void setPointerNeeded(bool needed) { m_pointerNeeded = needed; }

  void setTimeouts(std::chrono::milliseconds step, std::chrono::milliseconds chooser) {
    m_stepTimeout = step;
    m_chooserTimeout = chooser;
  }

 Q_SIGNALS:
  // remoteFd is the receiver's to close (or hand to PipeWire); restoreToken may be empty.
  void started(int remoteFd, const std::vector<CastSource>& sources, const QString& restoreToken);
  void failed(LiveFailure failure, const QString& detail);
  // The desktop ended the session after it started.
  void sessionClosed();

 private:
  enum class Step { None, Offers, CreateSession, SelectSources, Start, Remote, Running };

  void onOffers(const QDBusMessage& reply);
  void request(Step step, const QString& method, const QList<QVariant>& arguments,
               QVariantMap options);
  void onResponse(uint response, const QVariantMap& results);
  void onStarted(const QVariantMap& results);
  void onRemote(const QDBusMessage& reply);
  void onSessionEnded(bool portalLeft);
  void fail(LiveFailure failure, const QString& detail);
  void reset();

  QDBusConnection m_bus;
  std::chrono::milliseconds m_stepTimeout = kDefaultStepTimeout;
  std::chrono::milliseconds m_chooserTimeout = kDefaultChooserTimeout;
  Step m_step = Step::None;
  QString m_restoreToken;
  QString m_parentWindow;
  unsigned m_starts = 0;  // counts the starts, so that a late step of an old one is seen
  unsigned m_version = 0;
  bool m_pointerNeeded = false;
  unsigned m_cursorMode = kCursorHidden;
  PortalRequest m_request;  // CreateSession's, SelectSources's or Start's
  PortalSession m_session;  // once created
  std::vector<CastSource> m_sources;
  QString m_newToken;
  QDBusPendingCallWatcher* m_call = nullptr;  // GetAll or OpenPipeWireRemote
};
