#pragma once
// Turns SIGTERM and SIGINT (a logout, kill, Ctrl+C in a terminal) into a Qt signal, so that the
// program can end through its main window's close sequence and save its settings, instead of
// ending at once with them unsaved. The handler only writes a byte to a pipe; the rest runs in
// the event loop.

#include <QObject>

class QSocketNotifier;

class QuitSignals : public QObject {
  Q_OBJECT
 public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

 Q_SIGNALS:
  void received();

 private:
  QSocketNotifier* m_notifier = nullptr;
};
