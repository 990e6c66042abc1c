#pragma once
// Keys that the desktop hands to the program while another program has the keyboard focus, for
// as long as they are bound: on Wayland a program hears no key outside its own windows, and the
// live picker leaves the user working in others. A desktop that offers no such keys binds nothing
// and tells nothing; the picker's own windows still hear the keys while they have the focus.

#include <QList>
#include <QObject>
#include <QString>
#include <utility>

class QWindow;

class GlobalKeys : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Binds these keys, each with what it does for the desktop's list of shortcuts, in place of
  // those bound before. parent: the window they are bound for, which a dialog of the desktop's
  // belongs to; may be null.
  virtual void bind(const QList<std::pair<Qt::Key, QString>>& keys, QWindow* parent) = 0;
  // Gives every bound key back to the desktop.
  virtual void unbind() = 0;

 Q_SIGNALS:
  void pressed(Qt::Key key);
  void released(Qt::Key key);
};
