#pragma once
// The screen portal over D-Bus: the desktop portal's Screenshot interface (org.freedesktop.portal.
// Screenshot). Screenshot and PickColor each count as offered only where the interface's
// introspection lists them; PickColor also needs the interface's version to be 2 or more. Both
// questions are asked at once and without waiting, each for a few seconds at most. Both methods
// answer through a request object whose Response signal carries the result; this class follows
// that request to its end.
//
// A still refused with response 2 may have been denied by the user, whose answer the desktop then
// keeps in the portal's permission store, or the desktop's permission question may have had no
// answer in time (GNOME gives up after 25 s, leaves its dialog up and keeps nothing): the store
// is asked which, for a few seconds at most. Where it cannot tell, the still was refused, no more.
//
// The bus is passed in rather than taken from QDBusConnection::sessionBus(), which is fixed per
// process, so that tests can each run on a private bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <optional>

#include "platform/ScreenPortal.h"
#include "platform/dbus/PortalRequest.h"

class QDBusPendingCallWatcher;
class QWindow;

class DesktopPortal : public ScreenPortal {
  Q_OBJECT
 public:
  // A still is given up a little after the desktop gives up its permission dialog (GNOME: 25 s,
  // and no answer at all then); a colour waits for a person to pick it.
  static constexpr std::chrono::milliseconds kDefaultStillTimeout{30000};
  static constexpr std::chrono::milliseconds kDefaultColorTimeout{120000};
  // A still cancelled sooner than this was cancelled by no person: the desktop failed to take it
  // (KDE's portal, where the pictures folder it saves into is missing, answers so at once).
  static constexpr std::chrono::milliseconds kSoonestPersonalAnswer{1000};
  // Time for the bus to start a portal that is not yet running, which the first question does.
  static constexpr std::chrono::milliseconds kDefaultQueryTimeout{5000};

  explicit DesktopPortal(const QDBusConnection& bus, QObject* parent = nullptr);
  ~DesktopPortal() override;

  void requestOffers() override;
  void requestStill(QWindow* parent) override;
  void requestPickedColor(QWindow* parent) override;
  [[nodiscard]] bool busy() const override { return m_method != Method::None; }

  // How long a request, of a still or a colour, may wait for the portal's answer; it is closed
  // after that.
  void setAnswerTimeout(std::chrono::milliseconds timeout) {
    m_stillTimeout = m_colorTimeout = timeout;
  }
  // How long each question of what is offered, or to the permission store, may wait for its
  // answer.
  void setQueryTimeout(std::chrono::milliseconds timeout) { m_queryTimeout = timeout; }

 private:
  enum class Method { None, Offers, Screenshot, PickColor };

  void askOffers();
  void onQueryFinished();
  void readOffers(const QDBusPendingReply<QString>& introspection,
                  const QDBusPendingReply<QDBusVariant>& version);
  void request(Method method, QWindow* parent);
  void onResponse(uint response, const QVariantMap& results);
  void askWhyRefused(const QString& detail);
  void onPermissionRead(const QDBusMessage& reply);
  void finish();
  void fail(PortalFailure failure, const QString& detail);
  void takeStill(const QVariantMap& results);
  void takeColor(const QVariantMap& results);

  QDBusConnection m_bus;
  std::chrono::milliseconds m_stillTimeout = kDefaultStillTimeout;
  std::chrono::milliseconds m_colorTimeout = kDefaultColorTimeout;
  std::chrono::milliseconds m_queryTimeout = kDefaultQueryTimeout;
  Method m_method = Method::None;
  std::chrono::system_clock::time_point m_requested;   // when the request was made
  QElapsedTimer m_waiting;                             // since the request was made
  PortalRequest m_request;                             // the still's or the colour's
  QDBusPendingCallWatcher* m_introspection = nullptr;  // the questions of what is offered
  QDBusPendingCallWatcher* m_version = nullptr;
  std::optional<QDBusMessage> m_introspectionReply;  // their answers, once come
  std::optional<QDBusMessage> m_versionReply;
  QDBusPendingCallWatcher* m_permission = nullptr;  // the store's answer, after a refused still
  QString m_refusal;                                // the refusal, for the log
  unsigned m_conversation = 0;  // counts the questions of what is offered, to drop old answers
};
