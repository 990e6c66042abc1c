// The global keys' portal conversation against a fake GlobalShortcuts portal on a private bus:
// what is bound, what the desktop's presses become, whose presses count, and that the session is
// given back.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "LoggedPortal.h"
#include "platform/portal/PortalGlobalKeys.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kAnswerTimeoutMs = 10000;
const QList<std::pair<Qt::Key, QString>> kPickerKeys = {{Qt::Key_F2, u"grab"_s},
                                                        {Qt::Key_Escape, u"close"_s}};
// Bound for no window.
const QString kBound = u"BindShortcuts F2=F2 Escape=Escape parent_window="_s;
const QString kRegistered = u"Register io.github.tintora.tintora"_s;
const QString kDiscarded =
    u"Discarded shortcut bind request from application with an invalid app_id"_s;

}  // namespace

class TestGlobalKeys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();
  void pressesOfTheBoundKeys_data();
  void pressesOfTheBoundKeys();
  void unboundBeforeTheSession();
  void pressesFromOthersIgnored();

 private:
  bool startPortal(const QStringList& args) { return m_portal->start(args); }
  [[nodiscard]] QStringList log() const { return m_portal->log(); }

  std::unique_ptr<LoggedPortal> m_portal;
};

void TestGlobalKeys::init() {
  m_portal = std::make_unique<LoggedPortal>();
  QVERIFY(m_portal->ready());
}

void TestGlobalKeys::cleanup() {
  m_portal.reset();
}

void TestGlobalKeys::pressesOfTheBoundKeys_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("heard");  // F2 pressed and released
  QTest::addColumn<QStringList>("calls");
  QTest::newRow("a bound key") << QStringList{u"--press"_s, u"F2"_s} << true
                               << QStringList{u"CreateSession"_s, kBound};
  QTest::newRow("a shortcut of another name")
      << QStringList{u"--press"_s, u"Ctrl+Q"_s} << false << QStringList{u"CreateSession"_s, kBound};
  QTest::newRow("binding refused")
      << QStringList{u"--press"_s, u"F2"_s, u"--bind-response"_s, u"2"_s} << false
      << QStringList{u"CreateSession"_s, kBound, u"Close session"_s};
  QTest::newRow("no such interface") << QStringList{u"--no-keys"_s} << false << QStringList{};
  // GNOME binds nothing for a program without an app id: the program tells its own first.
  QTest::newRow("app id needed, registered")
      << QStringList{u"--press"_s, u"F2"_s, u"--needs-app-id"_s, u"--registry"_s} << true
      << QStringList{kRegistered, u"CreateSession"_s, kBound};
  QTest::newRow("app id needed, no registry")
      << QStringList{u"--press"_s, u"F2"_s, u"--needs-app-id"_s} << false
      << QStringList{u"CreateSession"_s, kBound, kDiscarded, u"Close session"_s};
  QTest::newRow("no such interface, registered")
      << QStringList{u"--no-keys"_s, u"--registry"_s} << false << QStringList{kRegistered};
}

void TestGlobalKeys::pressesOfTheBoundKeys() {
  QFETCH(QStringList, args);
  QFETCH(bool, heard);
  QFETCH(QStringList, calls);
  QVERIFY(startPortal(args));
  PortalGlobalKeys keys(m_portal->connection());
  QSignalSpy pressed(&keys, &GlobalKeys::pressed);
  QSignalSpy released(&keys, &GlobalKeys::released);
  keys.bind(kPickerKeys, nullptr);
  if (heard) {
    QVERIFY(released.wait(kAnswerTimeoutMs));
  } else {
    // Long enough for the two answers and a press to come.
    QTest::qWait(300);
  }
  QCOMPARE(pressed.count(), heard ? 1 : 0);
  QCOMPARE(released.count(), heard ? 1 : 0);
  if (heard) QCOMPARE(pressed.front().at(0).value<Qt::Key>(), Qt::Key_F2);
  QStringList asked = log();
  asked.removeAll(u"Activated "_s + args.value(1));
  asked.removeAll(u"Deactivated "_s + args.value(1));
  QCOMPARE(asked, calls);

  // A desktop that had nothing to bind is not asked again; one that bound gets its session back.
  keys.bind(kPickerKeys, nullptr);
  keys.unbind();
  if (calls.value(calls.size() - 1) == kBound)
    QTRY_COMPARE(log().filter(u"Close session"_s).size(), 1);
  QTest::qWait(100);
  QCOMPARE(log().filter(u"CreateSession"_s).size(), calls.contains(u"CreateSession"_s) ? 1 : 0);
  // Registered once for the connection's life.
  QCOMPARE(log().filter(u"Register "_s).size(), calls.filter(u"Register "_s).size());
}

// Given back before the desktop made the session: the session is closed and nothing is bound.
void TestGlobalKeys::unboundBeforeTheSession() {
  QVERIFY(startPortal({}));
  PortalGlobalKeys keys(m_portal->connection());
  keys.bind(kPickerKeys, nullptr);
  keys.unbind();
  QTRY_COMPARE(log(), (QStringList{u"CreateSession"_s, u"Close session"_s}));
}

// Only the portal's own signals for this session count.
void TestGlobalKeys::pressesFromOthersIgnored() {
  QVERIFY(startPortal({}));
  PortalGlobalKeys keys(m_portal->connection());
  QSignalSpy pressed(&keys, &GlobalKeys::pressed);
  keys.bind(kPickerKeys, nullptr);
  QTRY_VERIFY(log().contains(kBound));
  QDBusConnection other = QDBusConnection::connectToBus(m_portal->address(), u"keys-stranger"_s);
  QString sender = m_portal->connection().baseService().mid(1);
  sender.replace(u'.', u'_');
  QDBusMessage forged = QDBusMessage::createTargetedSignal(
      m_portal->connection().baseService(), u"/org/freedesktop/portal/desktop"_s,
      u"org.freedesktop.portal.GlobalShortcuts"_s, u"Activated"_s);
  forged << QVariant::fromValue(QDBusObjectPath(u"/org/freedesktop/portal/desktop/session/"_s +
                                                sender + u"/keys"_s))
         << u"F2"_s << qulonglong(0) << QVariantMap();
  QVERIFY(other.send(forged));
  QTest::qWait(300);
  QCOMPARE(pressed.count(), 0);
  QDBusConnection::disconnectFromBus(u"keys-stranger"_s);
}

QTEST_GUILESS_MAIN(TestGlobalKeys)
#include "tst_globalkeys.moc"
