// The X11 screen services on a private X server: pixels of a window of known colours, the
// pointer moved from outside, keys held while another window has the focus, captures that
// reach past the screen's edges.

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "Screen.h"
#include "Services.h"
#include "XSession.h"

using namespace Qt::StringLiterals;

namespace {

// A borderless window at a fixed place: red on the left, (10, 20, 30) on the right.
class ColourWindow : public QWidget {
 public:
  ColourWindow() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(300, 200, 200, 100);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(0, 0, 100, 100, QColor(255, 0, 0));
    p.fillRect(100, 0, 100, 100, QColor(10, 20, 30));
  }
};

void xdotool(const QStringList& args) {
  XSession::run(u"xdotool"_s, args);
}

}  // namespace

class TestX11Screen : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void pixels_data();
  void pixels();
  void capture();
  void pointer();
  void keys_data();
  void keys();

 private:
  DesktopServices m_desktop;
  Screen* m_screen = nullptr;
  ColourWindow m_window;
};

void TestX11Screen::initTestCase() {
  m_screen = m_desktop.services().screen;
  QVERIFY(m_screen);
  QCOMPARE(m_screen->size(), QSize(1280, 1024));
  m_window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m_window));
  QTRY_COMPARE(m_screen->pixel({350, 250}), QColor(255, 0, 0));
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

void TestX11Screen::pointer() {
  for (const QPoint p : {QPoint(123, 456), QPoint(0, 0), QPoint(1279, 1023)}) {
    xdotool({u"mousemove"_s, u"--sync"_s, QString::number(p.x()), QString::number(p.y())});
    QTRY_COMPARE(m_screen->cursorPos(), p);
  }
}

void TestX11Screen::keys_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<PickerKey>("held");
  QTest::addColumn<PickerKey>("other");
  QTest::newRow("F2") << u"F2"_s << PickerKey::F2 << PickerKey::Escape;
  QTest::newRow("Esc") << u"Escape"_s << PickerKey::Escape << PickerKey::F2;
}

void TestX11Screen::keys() {
  QFETCH(QString, key);
  QFETCH(PickerKey, held);
  QFETCH(PickerKey, other);
  // The keys go to whichever window has the focus; the poll sees them all the same.
  xdotool({u"mousemove"_s, u"400"_s, u"250"_s, u"click"_s, u"1"_s});
  QVERIFY(!m_screen->isKeyDown(held));
  xdotool({u"keydown"_s, key});
  QTRY_VERIFY(m_screen->isKeyDown(held));
  QVERIFY(!m_screen->isKeyDown(other));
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
