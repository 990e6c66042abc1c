// Raw key events on a private X server: taps too short for the key map between two polls, keys
// held over several polls, with the focus on another program's window or on our own, Qt's own
// keyboard and mouse input going on as before, and the screen listening only while it is polled.

#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "XSession.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/x11/X11KeyEvents.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPollMs = 100;  // the picker's poll interval
constexpr int kTapRounds = 20;
constexpr std::uint32_t kRawKeyMask =
    XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;

using Masks = QMap<int, QList<std::uint32_t>>;

// What this client has selected on the root window, by device.
Masks SelectedMasks(xcb_connection_t* connection) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  Masks masks;
  xcb_input_xi_get_selected_events_reply_t* reply = xcb_input_xi_get_selected_events_reply(
      connection, xcb_input_xi_get_selected_events(connection, root), nullptr);
  if (reply == nullptr) return masks;
  for (auto it = xcb_input_xi_get_selected_events_masks_iterator(reply); it.rem;
       xcb_input_event_mask_next(&it)) {
    const std::uint32_t* words = xcb_input_event_mask_mask(it.data);
    masks.insert(it.data->deviceid, QList<std::uint32_t>(words, words + it.data->mask_len));
  }
  std::free(reply);
  return masks;
}

// Replaces this client's selection on the root window for all master devices.
void SelectForMasters(xcb_connection_t* connection, std::uint32_t mask) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  struct {
    xcb_input_event_mask_t header;
    std::uint32_t mask;
  } selection = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
  xcb_input_xi_select_events(connection, root, 1, &selection.header);
  xcb_flush(connection);
}

QString xdotool(const QStringList& args) {
  return XSession::run(u"xdotool"_s, args).trimmed();
}

}  // namespace

class TestX11KeyEvents : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();
  void listensOnlyWhilePolled();
  void taps_data();
  void taps();
  void held_data();
  void held();
  void qtInputGoesOn();
  void rootSelection();
  void withoutConnection();

 private:
  void focus(bool ownWindow);
  // One poll as the picker makes it: the key map's answer, through the latch.
  bool poll(Qt::Key key) { return m_screen->isKeyDown(key); }

  // The raw key events this client has selected on the root for the master devices.
  [[nodiscard]] std::uint32_t rawKeys() const {
    return SelectedMasks(m_connection).value(XCB_INPUT_DEVICE_ALL_MASTER).value(0) & kRawKeyMask;
  }

  xcb_connection_t* m_connection = nullptr;
  DesktopServices m_desktop;
  Screen* m_screen = nullptr;
  Masks m_masksBefore;
  std::unique_ptr<X11KeyEvents> m_keys;
  QProcess m_otherClient;
  QString m_otherWindow;
  QWidget m_window;
  QLineEdit* m_edit = nullptr;
  QPushButton* m_button = nullptr;
  int m_clicks = 0;
};

void TestX11KeyEvents::initTestCase() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  QVERIFY(x11);
  m_connection = x11->connection();
  m_screen = m_desktop.x11Screen();
  QVERIFY(m_screen);

  m_window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  m_window.setGeometry(100, 100, 300, 100);
  auto* layout = new QVBoxLayout(&m_window);
  m_edit = new QLineEdit(&m_window);
  m_button = new QPushButton(u"Button"_s, &m_window);
  layout->addWidget(m_edit);
  layout->addWidget(m_button);
  connect(m_button, &QPushButton::clicked, this, [this] { ++m_clicks; });
  m_window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m_window));

  // Another program's window, away from ours, to hold the focus.
  m_otherClient.start(u"xev"_s, {u"-geometry"_s, u"200x200+700+100"_s});
  QVERIFY(m_otherClient.waitForStarted());
  m_otherWindow = xdotool({u"search"_s, u"--sync"_s, u"--name"_s, u"^Event Tester$"_s});
  QVERIFY(!m_otherWindow.isEmpty());

  m_masksBefore = SelectedMasks(m_connection);
  m_keys = std::make_unique<X11KeyEvents>(m_connection);
  QVERIFY(m_keys->isListening());
}

void TestX11KeyEvents::cleanupTestCase() {
  m_otherClient.terminate();
  m_otherClient.waitForFinished(3000);
}

// Every key typed anywhere on the desktop would wake a program that listens: the screen does only
// from its first poll of the keys on, until a tap would no longer count.
void TestX11KeyEvents::listensOnlyWhilePolled() {
  m_keys.reset();  // the test's own listener
  QCOMPARE(rawKeys(), 0u);
  QVERIFY(!poll(Qt::Key_Escape));
  QCOMPARE(rawKeys(), kRawKeyMask);
  QTRY_COMPARE_WITH_TIMEOUT(rawKeys(), 0u, 5000);
  QCOMPARE(SelectedMasks(m_connection), m_masksBefore);
  // And once more, with a tap between two polls.
  QVERIFY(!poll(Qt::Key_F2));
  xdotool({u"keydown"_s, u"F2"_s, u"sleep"_s, u"0.02"_s, u"keyup"_s, u"F2"_s});
  int downs = 0;
  for (int polls = 0; polls < 5; ++polls) {
    QTest::qWait(kPollMs);
    downs += poll(Qt::Key_F2) ? 1 : 0;
  }
  QCOMPARE(downs, 1);
  // The screen's listener ends before the test's own starts again, as listeners on one
  // connection must end in the reverse order of their start.
  QTRY_COMPARE_WITH_TIMEOUT(rawKeys(), 0u, 5000);
  m_keys = std::make_unique<X11KeyEvents>(m_connection);
  QVERIFY(m_keys->isListening());
}

void TestX11KeyEvents::focus(bool ownWindow) {
  const QString target = ownWindow ? QString::number(m_window.winId()) : m_otherWindow;
  xdotool({u"windowfocus"_s, u"--sync"_s, target});
  QTRY_COMPARE(xdotool({u"getwindowfocus"_s}), target);
  if (ownWindow) QTRY_VERIFY(m_window.isActiveWindow());
}

void TestX11KeyEvents::taps_data() {
  QTest::addColumn<QString>("keyName");
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<bool>("ownWindow");
  QTest::newRow("Esc, focus elsewhere") << u"Escape"_s << Qt::Key_Escape << false;
  QTest::newRow("F2, focus elsewhere") << u"F2"_s << Qt::Key_F2 << false;
  QTest::newRow("Esc, focus on our window") << u"Escape"_s << Qt::Key_Escape << true;
  QTest::newRow("letter, focus elsewhere") << u"q"_s << Qt::Key_Q << false;
}

// Polls go on at the picker's pace while a 20 ms tap happens somewhere between them: the tap is
// down at exactly one poll, every time.
void TestX11KeyEvents::taps() {
  QFETCH(QString, keyName);
  QFETCH(Qt::Key, key);
  QFETCH(bool, ownWindow);
  focus(ownWindow);
  QTest::qWait(kPollMs);
  QVERIFY(!poll(key));

  for (int round = 0; round < kTapRounds; ++round) {
    QProcess tap;
    tap.start(u"xdotool"_s, {u"keydown"_s, keyName, u"sleep"_s, u"0.02"_s, u"keyup"_s, keyName});
    QVERIFY(tap.waitForStarted());
    int downs = 0;
    int pollsAfterTap = 0;
    for (int polls = 0; pollsAfterTap < 2 && polls < 50; ++polls) {
      QTest::qWait(kPollMs);
      if (tap.state() == QProcess::NotRunning) ++pollsAfterTap;
      downs += poll(key) ? 1 : 0;
    }
    QCOMPARE(tap.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tap.exitCode(), 0);
    QVERIFY2(downs == 1, qPrintable(u"round %1: down at %2 polls"_s.arg(round).arg(downs)));
  }
  QVERIFY(!m_window.isActiveWindow() || ownWindow);
}

void TestX11KeyEvents::held_data() {
  QTest::addColumn<QString>("keyName");
  QTest::addColumn<Qt::Key>("key");
  QTest::newRow("Esc") << u"Escape"_s << Qt::Key_Escape;
  QTest::newRow("F2") << u"F2"_s << Qt::Key_F2;
}

// A key held over several polls is down at each of them and at none after its release.
void TestX11KeyEvents::held() {
  QFETCH(QString, keyName);
  QFETCH(Qt::Key, key);
  focus(false);
  xdotool({u"keydown"_s, keyName});
  for (int i = 0; i < 4; ++i) {
    QTest::qWait(kPollMs);
    QVERIFY(poll(key));
  }
  xdotool({u"keyup"_s, keyName});
  for (int i = 0; i < 2; ++i) {
    QTest::qWait(kPollMs);
    QVERIFY(!poll(key));
  }
}

// Qt reads its own keyboard and pointer input from the same connection: both still arrive.
void TestX11KeyEvents::qtInputGoesOn() {
  focus(true);
  m_edit->clear();
  m_edit->setFocus();
  xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"abc"_s});
  QTRY_COMPARE(m_edit->text(), u"abc"_s);

  m_clicks = 0;
  const QPoint centre = m_button->mapToGlobal(m_button->rect().center());
  xdotool({u"mousemove"_s, u"--sync"_s, QString::number(centre.x()), QString::number(centre.y()),
           u"click"_s, u"1"_s});
  QTRY_COMPARE(m_clicks, 1);
}

// Our selection on the root joins the connection's others and leaves with us, theirs untouched:
// Qt's for all devices, and anyone's for the master devices that ours shares.
void TestX11KeyEvents::rootSelection() {
  const Masks listening = SelectedMasks(m_connection);
  QCOMPARE(listening.value(XCB_INPUT_DEVICE_ALL_MASTER).value(0) & kRawKeyMask, kRawKeyMask);
  QVERIFY(m_masksBefore.contains(XCB_INPUT_DEVICE_ALL));
  QCOMPARE(listening.value(XCB_INPUT_DEVICE_ALL), m_masksBefore.value(XCB_INPUT_DEVICE_ALL));
  m_keys.reset();
  QCOMPARE(SelectedMasks(m_connection), m_masksBefore);

  constexpr std::uint32_t kForeign = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
  SelectForMasters(m_connection, kForeign);
  const Masks foreign = SelectedMasks(m_connection);
  QCOMPARE(foreign.value(XCB_INPUT_DEVICE_ALL_MASTER).value(0), kForeign);
  {
    const X11KeyEvents keys(m_connection);
    QVERIFY(keys.isListening());
    QCOMPARE(SelectedMasks(m_connection).value(XCB_INPUT_DEVICE_ALL_MASTER).value(0),
             kForeign | kRawKeyMask);
  }
  QCOMPARE(SelectedMasks(m_connection), foreign);

  SelectForMasters(m_connection, 0);
  m_keys = std::make_unique<X11KeyEvents>(m_connection);
  QVERIFY(m_keys->isListening());
}

// Without an X connection (Wayland) every poll is the key map's answer alone.
void TestX11KeyEvents::withoutConnection() {
  X11KeyEvents none(nullptr);
  QVERIFY(!none.isListening());
  QVERIFY(none.isDown(Qt::Key_Escape, true));
  QVERIFY(!none.isDown(Qt::Key_Escape, false));
}

int main(int argc, char* argv[]) {
  XSession x;
  if (!x.startServerForThisProcess()) qFatal("Xvfb did not start");
  QApplication app(argc, argv);
  TestX11KeyEvents test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_x11keyevents.moc"
