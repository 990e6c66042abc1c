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
  // A later start asked for this: one of the requests the program's command line knows.
  void asked(const QString& request);
};
