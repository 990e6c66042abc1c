// The still of the desktop as the picker's screen: pixels and captures read from the still at its
// own resolution, the pointer mapped from the full-screen windows' logical points, and the keys
// taken from the windows' own events, quick taps included.

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "screen/StillScreen.h"

class TestStillScreen : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void pointerAtTheStillsScale_data();
  void pointerAtTheStillsScale();
  void capturesAndPixels();
  void keysFromTheWindows();
};

namespace {

// A still of the whole desktop at the given scale, pixel (x, y) coloured by its position.
QImage coordinateStill(double scale) {
  const QSize logical = QGuiApplication::primaryScreen()->geometry().size();
  QImage still((QSizeF(logical) * scale).toSize(), QImage::Format_RGB32);
  for (int y = 0; y < still.height(); ++y)
    for (int x = 0; x < still.width(); ++x) still.setPixel(x, y, qRgb(x % 256, y % 256, 7));
  return still;
}

}  // namespace

void TestStillScreen::pointerAtTheStillsScale_data() {
  QTest::addColumn<double>("scale");
  QTest::addColumn<QPointF>("logical");
  QTest::addColumn<QPoint>("physical");
  QTest::newRow("scale 1") << 1.0 << QPointF(10, 20) << QPoint(10, 20);
  QTest::newRow("scale 2") << 2.0 << QPointF(10, 20) << QPoint(20, 40);
  QTest::newRow("scale 2, half a point") << 2.0 << QPointF(10.5, 20.5) << QPoint(21, 41);
  QTest::newRow("scale 1.5") << 1.5 << QPointF(11, 21) << QPoint(16, 31);
}

void TestStillScreen::pointerAtTheStillsScale() {
  QFETCH(double, scale);
  QFETCH(QPointF, logical);
  QFETCH(QPoint, physical);
  StillScreen still(coordinateStill(scale));
  still.show();
  QVERIFY(!still.knowsPointer());  // no guessed place before the first event
  QWidget* window = still.anchor();
  QVERIFY(window);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  // A still shown under a resting pointer sees it enter, and no move.
  QEnterEvent enter(logical, logical, window->mapToGlobal(logical));
  QApplication::sendEvent(window, &enter);
  QVERIFY(still.knowsPointer());
  QCOMPARE(still.cursorPos(), physical);
  const QPointF next = logical + QPointF(3, 4);
  QMouseEvent move(QEvent::MouseMove, next, window->mapToGlobal(next), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  QCOMPARE(still.cursorPos(), still.physicalOf(next));
  QCOMPARE(still.pixel(physical), QColor(physical.x() % 256, physical.y() % 256, 7));
}

void TestStillScreen::capturesAndPixels() {
  StillScreen still(coordinateStill(1.0));
  const QSize size = still.size();
  const QImage corner = still.grab(QRect(QPoint(-2, -3), QSize(5, 5)));
  QCOMPARE(corner.size(), QSize(5, 5));
  QCOMPARE(corner.pixel(0, 0), qRgb(0, 0, 0));  // off the still: black
  QCOMPARE(corner.pixel(2, 3), qRgb(0, 0, 7));
  QCOMPARE(corner.pixel(4, 4), qRgb(2, 1, 7));
  const QImage edge = still.grab(QRect(size.width() - 1, 0, 3, 1));
  QCOMPARE(edge.pixel(0, 0), qRgb((size.width() - 1) % 256, 0, 7));
  QCOMPARE(edge.pixel(1, 0), qRgb(0, 0, 0));
  QVERIFY(!still.pixel(QPoint(size.width(), 0)).isValid());
  QVERIFY(!still.pixel(QPoint(0, -1)).isValid());
}

void TestStillScreen::keysFromTheWindows() {
  StillScreen still(coordinateStill(1.0));
  QSignalSpy saves(&still, &StillScreen::saveRequested);
  still.show();
  QWidget* window = still.anchor();
  QVERIFY(QTest::qWaitForWindowExposed(window));

  // A tap between two polls counts once; a held key at each poll until released.
  QTest::keyClick(window, Qt::Key_Escape);
  QVERIFY(still.isKeyDown(Qt::Key_Escape));
  QVERIFY(!still.isKeyDown(Qt::Key_Escape));
  QTest::keyPress(window, Qt::Key_F2);
  QVERIFY(still.isKeyDown(Qt::Key_F2));
  QVERIFY(still.isKeyDown(Qt::Key_F2));
  QTest::keyRelease(window, Qt::Key_F2);
  QVERIFY(!still.isKeyDown(Qt::Key_F2));
  QVERIFY(!still.isKeyDown(Qt::Key_Escape));

  // Alt+S in the still reaches the picker's save.
  QTest::keyClick(window, Qt::Key_S, Qt::AltModifier);
  QCOMPARE(saves.count(), 1);
}

QTEST_MAIN(TestStillScreen)
#include "tst_stillscreen.moc"
