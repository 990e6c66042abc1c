// The X11 screen services on a private X server: pixels of a window of known colours, the
// pointer moved from outside, keys held while another window has the focus, captures that
// reach past the screen's edges, and polls of a still or moving area that stay true to the screen
// while they reuse what was sent ahead.

#include <xcb/xcb.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "XSession.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/x11/X11Screen.h"

using namespace Qt::StringLiterals;

namespace {

// A borderless window at a fixed place: red on the left half, (10, 20, 30) on the right one;
// swapped, the other way round.
class ColourWindow : public QWidget {
 public:
  explicit ColourWindow(QRect geometry = QRect(300, 200, 200, 100)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(geometry);
  }

  void setSwapped(bool swapped) {
    m_swapped = swapped;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor left(255, 0, 0), right(10, 20, 30);
    const int half = width() / 2;
    p.fillRect(0, 0, half, height(), m_swapped ? right : left);
    p.fillRect(half, 0, width() - half, height(), m_swapped ? left : right);
  }

 private:
  bool m_swapped = false;
};

void xdotool(const QStringList& args) {
  XSession::run(u"xdotool"_s, args);
}

}  // namespace

class TestX11Screen : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();
  void pixels_data();
  void pixels();
  void capture();
  void polls_data();
  void polls();
  void stillAreaAfterTheScreenChanged();
  void pointer();
  void keys_data();
  void keys();

 private:
  QImage readPixels(QRect area);

  DesktopServices m_desktop;
  xcb_connection_t* m_otherConnection = nullptr;
  std::unique_ptr<X11Screen> m_otherScreen;  // on a connection of the test's own
  Screen* m_screen = nullptr;
  ColourWindow m_window;
  // Across the whole screen: red to its middle, so that both its ends are reached by captures
  // with the same pixels on the screen and their black parts off it on different sides.
  ColourWindow m_strip{QRect(0, 600, 2560, 20)};
};

void TestX11Screen::initTestCase() {
  m_screen = m_desktop.x11Screen();
  QVERIFY(m_screen);
  m_otherConnection = xcb_connect(nullptr, nullptr);
  QVERIFY(!xcb_connection_has_error(m_otherConnection));
  m_otherScreen = std::make_unique<X11Screen>(m_otherConnection);
  QCOMPARE(m_screen->size(), QSize(1280, 1024));
  m_window.show();
  m_strip.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m_window));
  QVERIFY(QTest::qWaitForWindowExposed(&m_strip));
  QTRY_COMPARE(m_screen->pixel({350, 250}), QColor(255, 0, 0));
}

void TestX11Screen::cleanupTestCase() {
  m_otherScreen.reset();
  xcb_disconnect(m_otherConnection);
}

void TestX11Screen::pixels_data() {
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<QColor>("color");  // invalid where nothing can be read
  QTest::newRow("red") << QPoint(300, 200) << QColor(255, 0, 0);
  QTest::newRow("three components") << QPoint(499, 299) << QColor(10, 20, 30);
  QTest::newRow("root background") << QPoint(0, 0) << QColor(0, 0, 0);
  QTest::newRow("left of the screen") << QPoint(-1, 10) << QColor();
  QTest::newRow("below the screen") << QPoint(10, 1024) << QColor();
}

void TestX11Screen::pixels() {
  QFETCH(QPoint, at);
  QFETCH(QColor, color);
  QCOMPARE(m_screen->pixel(at), color);
}

void TestX11Screen::capture() {
  const QImage area = m_screen->grab(QRect(390, 240, 20, 10));
  QCOMPARE(area.size(), QSize(20, 10));
  QCOMPARE(area.pixel(9, 5), qRgb(255, 0, 0));
  QCOMPARE(area.pixel(10, 5), qRgb(10, 20, 30));

  // The part off the screen is black; the rest is read.
  const QImage edge = m_screen->grab(QRect(1270, -5, 20, 10));
  QCOMPARE(edge.size(), QSize(20, 10));
  QCOMPARE(edge.pixel(15, 2), qRgb(0, 0, 0));
  QCOMPARE(m_screen->grabDesktop().size(), QSize(1280, 1024));
}

// The area as single pixels read one by one, off the screen black: what a grab must give.
QImage TestX11Screen::readPixels(QRect area) {
  QImage image(area.size(), QImage::Format_RGB32);
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QColor c = m_screen->pixel(area.topLeft() + QPoint(x, y));
      image.setPixel(x, y, c.isValid() ? c.rgb() : qRgb(0, 0, 0));
    }
  return image;
}

void TestX11Screen::polls_data() {
  QTest::addColumn<QList<QRect>>("areas");  // one a poll, across the window's colour edge
  // Qt's connection, beside which the screen opens one of its own; or another one, which the
  // screen then uses for everything.
  QTest::addColumn<bool>("qtConnection");
  const QSize side(20, 10);
  const auto at = [&](int x, int y) { return QRect(QPoint(x, y), side); };
  const QList<std::pair<const char*, QList<QRect>>> polls = {
      {"still", {at(390, 240), at(390, 240), at(390, 240), at(390, 240)}},
      {"moving a little", {at(390, 240), at(395, 243), at(380, 235), at(370, 250), at(371, 250)}},
      {"moving far", {at(390, 240), at(300, 210), at(480, 280), at(385, 241)}},
      {"stopping", {at(380, 240), at(390, 244), at(395, 246), at(395, 246), at(395, 246)}},
      {"over the screen's edges",
       {at(1270, -5), at(1265, -3), at(1275, 1020), at(1262, 1019), at(-8, 500)}},
      {"the same pixels off either edge", {at(-5, 605), at(1265, 605), at(-5, 605), at(1266, 605)}},
      {"a larger area after a small one",
       {at(390, 240), at(390, 240), QRect(350, 220, 100, 60), at(392, 240)}},
  };
  for (const auto& [name, areas] : polls) {
    QTest::addRow("%s, Qt's connection", name) << areas << true;
    QTest::addRow("%s, another connection", name) << areas << false;
  }
}

void TestX11Screen::polls() {
  QFETCH(QList<QRect>, areas);
  QFETCH(bool, qtConnection);
  Screen& screen = qtConnection ? *m_screen : *m_otherScreen;
  for (const QRect& area : areas) {
    const QImage expected = readPixels(area);
    (void)screen.cursorPos();  // a poll starts with the pointer
    const QImage got = screen.grab(area);
    QCOMPARE(got.size(), area.size());
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x)
        if (got.pixel(x, y) != expected.pixel(x, y))
          QFAIL(qPrintable(u"area %1,%2 %3x%4: pixel %5,%6 is %7, not %8"_s.arg(area.x())
                               .arg(area.y())
                               .arg(area.width())
                               .arg(area.height())
                               .arg(x)
                               .arg(y)
                               .arg(got.pixel(x, y), 8, 16)
                               .arg(expected.pixel(x, y), 8, 16)));
  }
}

void TestX11Screen::stillAreaAfterTheScreenChanged() {
  const QRect area(390, 240, 20, 10);
  for (int i = 0; i < 3; ++i) {
    (void)m_screen->cursorPos();
    QCOMPARE(m_screen->grab(area).pixel(0, 0), qRgb(255, 0, 0));
  }
  m_window.setSwapped(true);
  QTRY_COMPARE(m_screen->pixel({390, 240}), QColor(10, 20, 30));
  (void)m_screen->cursorPos();
  const QImage swapped = m_screen->grab(area);
  m_window.setSwapped(false);
  QTRY_COMPARE(m_screen->pixel({390, 240}), QColor(255, 0, 0));
  QCOMPARE(swapped.pixel(0, 0), qRgb(10, 20, 30));
  QCOMPARE(swapped.pixel(10, 0), qRgb(255, 0, 0));
  // Back as it was: not the first picture handed out again, but the screen now.
  (void)m_screen->cursorPos();
  QCOMPARE(m_screen->grab(area).pixel(0, 0), qRgb(255, 0, 0));
  QCOMPARE(m_screen->grab(area).pixel(10, 0), qRgb(10, 20, 30));
}

void TestX11Screen::pointer() {
  for (const QPoint p : {QPoint(123, 456), QPoint(0, 0), QPoint(1279, 1023)}) {
    xdotool({u"mousemove"_s, u"--sync"_s, QString::number(p.x()), QString::number(p.y())});
    QTRY_COMPARE(m_screen->cursorPos(), p);
  }
}

void TestX11Screen::keys_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<Qt::Key>("held");
  QTest::addColumn<Qt::Key>("other");
  QTest::newRow("F2") << u"F2"_s << Qt::Key_F2 << Qt::Key_Escape;
  QTest::newRow("Esc") << u"Escape"_s << Qt::Key_Escape << Qt::Key_F2;
  // Beside its neighbour, so that a key named one off is seen.
  QTest::newRow("F12") << u"F12"_s << Qt::Key_F12 << Qt::Key_F11;
  QTest::newRow("letter") << u"a"_s << Qt::Key_A << Qt::Key_B;
  QTest::newRow("last letter") << u"z"_s << Qt::Key_Z << Qt::Key_Y;
  QTest::newRow("digit") << u"7"_s << Qt::Key_7 << Qt::Key_8;
}

void TestX11Screen::keys() {
  QFETCH(QString, key);
  QFETCH(Qt::Key, held);
  QFETCH(Qt::Key, other);
  // The keys go to whichever window has the focus; the poll sees them all the same.
  xdotool({u"mousemove"_s, u"400"_s, u"250"_s, u"click"_s, u"1"_s});
  QVERIFY(!m_screen->isKeyDown(held));
  xdotool({u"keydown"_s, key});
  QTRY_VERIFY(m_screen->isKeyDown(held));
  QVERIFY(!m_screen->isKeyDown(other));
  // Nothing stands for a key the screen cannot tell, not even the empty places of the keyboard
  // mapping.
  QVERIFY(!m_screen->isKeyDown(Qt::Key_unknown));
  xdotool({u"keyup"_s, key});
  QTRY_VERIFY(!m_screen->isKeyDown(held));
}

int main(int argc, char* argv[]) {
  XSession x;
  if (!x.startServerForThisProcess()) qFatal("Xvfb did not start");
  QApplication app(argc, argv);
  TestX11Screen test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_x11screen.moc"
