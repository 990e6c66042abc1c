#pragma once
// Who KWin is on a connection: the unique name that owns org.kde.KWin, asked of the bus once and
// then followed through every change of owner. A call from one of KWin's scripts is KWin's only
// when it comes from that name; the bus sets each message's sender, so no other peer can pass
// for it. A method reply's sender is no guide: Qt 6.8 leaves it empty.
//
// The owner is asked without waiting, after the watch is set, so that no change falls between
// the two; the bus answers before it passes on anything that this connection sends later, so a
// script loaded after the construction is judged by a known owner.

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

class KwinOwner : public QObject {
  Q_OBJECT
 public:
  explicit KwinOwner(const QDBusConnection& bus, QObject* parent = nullptr);

  // Whether sender, a message's unique name, is KWin's owner now; never while none is known.
  [[nodiscard]] bool isKwin(const QString& sender) const {
    return !m_owner.isEmpty() && sender == m_owner;
  }
  [[nodiscard]] QString owner() const { return m_owner; }

 Q_SIGNALS:
  // The name's owner went: KWin left the bus, or another connection took its name (replaced).
  // What the old owner ran, its scripts, went with it.
  void lost(bool replaced);

 private:
  QDBusServiceWatcher m_watcher;
  QString m_owner;
  bool m_changed = false;  // a change was heard, which is newer than the bus's first answer
};
