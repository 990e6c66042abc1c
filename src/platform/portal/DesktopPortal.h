#pragma once
// The desktop portal reads the screen where X11 cannot (Wayland, rootless Xwayland): it takes a
// still of the whole desktop, or, where it offers no stills, picks one colour itself. Both
// methods live on the portal's Screenshot interface and answer through a request object whose
// Response signal carries the result; this class follows that request to its end.
//
// The bus is passed in rather than taken from QDBusConnection::sessionBus(), which is fixed per
// process, so that tests can each run on a private bus.

#include <QColor>
#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <chrono>

class QDBusError;
class QDBusMessage;
class QDBusPendingCallWatcher;

enum class PortalFailure {
  NoPortal,      // no portal on the session bus
  NoScreenshot,  // the portal has no such method
  Cancelled,     // the user cancelled
  Refused,       // the portal (or the user) refused
  BadFile,       // the still could not be opened, or was not a local file
  BadColor,      // the picked colour was not three numbers
  NoAnswer,      // no answer within the time allowed
};

// What the user is told about a failure.
[[nodiscard]] QString portalFailureMessage(PortalFailure failure);

// What the portal offers. Screenshot and PickColor each count only where the interface's
// introspection lists them; PickColor also needs the interface's version to be 2 or more.
struct PortalOffer {
  bool portal = false;
  bool screenshot = false;
  bool pickColor = false;
};

class DesktopPortal : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kDefaultAnswerTimeout{60000};

  explicit DesktopPortal(const QDBusConnection& bus, QObject* parent = nullptr);
  ~DesktopPortal() override;

  // Asks the portal at once, blocking for at most a few seconds.
  [[nodiscard]] PortalOffer offers() const;

  // Each request ends in exactly one of screenshotTaken, colorPicked or failed, never before the
  // call returns. One request runs at a time: a request made while another runs is ignored.
  void requestScreenshot();
  void requestPickedColor();
  [[nodiscard]] bool busy() const { return m_method != Method::None; }

  // How long a request may wait for the portal's answer; it is closed after that.
  void setAnswerTimeout(std::chrono::milliseconds timeout) { m_answerTimeout = timeout; }

 Q_SIGNALS:
  void screenshotTaken(const QImage& still);
  void colorPicked(const QColor& color);
  void failed(PortalFailure failure, const QString& detail);

 private Q_SLOTS:
  void onResponse(uint response, const QVariantMap& results, const QDBusMessage& message);

 private:
  enum class Method { None, Screenshot, PickColor };

  void request(Method method);
  void onCallFinished(QDBusPendingCallWatcher* call);
  void onTimeout();
  void follow(const QString& handle);
  void unfollow();
  void closeRequest();
  void finish();
  void fail(PortalFailure failure, const QString& detail);
  void takeStill(const QVariantMap& results);
  void takeColor(const QVariantMap& results);

  QDBusConnection m_bus;
  std::chrono::milliseconds m_answerTimeout = kDefaultAnswerTimeout;
  Method m_method = Method::None;
  QString m_handle;  // the request object whose Response is awaited
  QDBusPendingCallWatcher* m_call = nullptr;
  QTimer m_timeout;
};
