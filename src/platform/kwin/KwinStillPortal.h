#pragma once
// The still through KWin's own screenshot interface (org.kde.KWin.ScreenShot2), as a pick source
// listed before the portal's still: it leaves the mouse pointer out, where KDE's portal draws it
// in. KWin takes stills only for programs that an installed desktop entry allows (the entry's
// Exec= names the program's absolute path and it lists the interface in
// X-KDE-DBUS-Restricted-Interfaces); where it refuses, where it is not on the bus or has no such
// method, or for any other error it answers, the source gives way (not for good: KWin is asked
// again at the next still), and the walk takes the portal's still, pointer and all.
//
// CaptureWorkspace answers with the still's description and writes its raw pixels into a pipe
// that the call passes; a description that does not hold, or a pipe that ends short, ends in
// BadFile; no description and pixels within the timeout, in NoAnswer.

#include <QDBusConnection>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <memory>

#include "platform/PickSource.h"

class PipeStill;
class QDBusMessage;
class QDBusPendingCallWatcher;

class KwinStillPortal : public PickSource {
  Q_OBJECT
 public:
  // KWin takes a whole desktop's still in well under a second.
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

  explicit KwinStillPortal(const QDBusConnection& bus, QObject* parent = nullptr);
  ~KwinStillPortal() override;

  [[nodiscard]] Kind kind() const override { return Kind::Still; }
  void open(QWindow* parent) override;
  [[nodiscard]] bool isOpening() const override { return m_capturing; }

  // How long KWin may take to describe the still and write it.
  void setTimeout(std::chrono::milliseconds timeout) { m_timeout.setInterval(timeout); }
  // Why KWin gave no still the last time it gave way, for the log; empty when it took it.
  [[nodiscard]] QString fallbackReason() const { return m_fallbackReason; }

 private:
  void onCaptured(const QDBusMessage& reply);
  void fallBack(const QString& reason);
  void finish();
  void fail(PortalFailure failure, const QString& detail);

  QDBusConnection m_bus;
  bool m_capturing = false;
  QString m_fallbackReason;
  int m_readEnd = -1;                         // the pipe's, until the still is described
  QDBusPendingCallWatcher* m_call = nullptr;  // CaptureWorkspace
  PipeStill* m_reader = nullptr;
  QTimer m_timeout;
};
