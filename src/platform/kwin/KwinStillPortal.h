#pragma once
// The still through KWin's own screenshot interface (org.kde.KWin.ScreenShot2), which leaves the
// mouse pointer out, where KDE's portal draws it in. KWin takes stills only for programs that an
// installed desktop entry allows (the entry's Exec= names the program's absolute path and it
// lists the interface in X-KDE-DBUS-Restricted-Interfaces); where it refuses, where it is not on
// the bus or has no such method, or for any other error it answers, the still is the desktop
// portal's as before, pointer and all. What the portal offers, and a colour picked, are always the
// portal's.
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

#include "platform/ScreenPortal.h"

class PipeStill;
class QDBusMessage;
class QDBusPendingCallWatcher;

class KwinStillPortal : public ScreenPortal {
  Q_OBJECT
 public:
  // KWin takes a whole desktop's still in well under a second.
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

  KwinStillPortal(const QDBusConnection& bus, std::unique_ptr<ScreenPortal> desktopPortal,
                  QObject* parent = nullptr);
  ~KwinStillPortal() override;

  void requestOffers() override;
  void requestScreenshot(QWindow* parent) override;
  void requestPickedColor(QWindow* parent) override;
  [[nodiscard]] bool busy() const override { return m_capturing || m_portal->busy(); }
  [[nodiscard]] bool stillShowsPointer() const override { return m_pointerShown; }

  // How long KWin may take to describe the still and write it.
  void setTimeout(std::chrono::milliseconds timeout) { m_timeout.setInterval(timeout); }
  // Why the last still was the portal's, for the log; empty when it was KWin's.
  [[nodiscard]] QString fallbackReason() const { return m_fallbackReason; }

 private:
  void onCaptured(const QDBusMessage& reply);
  void fallBack(const QString& reason);
  void finish();
  void fail(PortalFailure failure, const QString& detail);

  QDBusConnection m_bus;
  std::unique_ptr<ScreenPortal> m_portal;
  bool m_capturing = false;
  bool m_pointerShown = false;
  QString m_fallbackReason;
  QPointer<QWindow> m_parent;                 // the still's, for the portal where KWin takes none
  int m_readEnd = -1;                         // the pipe's, until the still is described
  QDBusPendingCallWatcher* m_call = nullptr;  // CaptureWorkspace
  PipeStill* m_reader = nullptr;
  QTimer m_timeout;
};
