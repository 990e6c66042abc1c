#pragma once
// The program's one running instance in a desktop session. A later start hands what it was
// started for to that instance and ends, so that two windows never write the same settings.

#include <QObject>
#include <QString>

class Instance : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 Q_SIGNALS:
  // A later start asked for this: one of the requests the program's command line knows. Where
  // that start brought an activation token (a launcher gives one in XDG_ACTIVATION_TOKEN), the
  // variable holds it while the signal is handled: Qt's Wayland plugin takes it from there for
  // the next window activation, without which a Wayland desktop (mutter) brings no minimised
  // window back. So a handler that shows a window activates it directly, not queued.
  void asked(const QString& request);
};
