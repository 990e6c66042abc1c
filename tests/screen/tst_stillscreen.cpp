// The still of the desktop as the picker's screen: pixels and captures read from the still at its
// own resolution, the pointer mapped from the full-screen windows' logical points, the keys taken
// from the windows' own events, quick taps included, and the picker inside the still, which moves
// out of the pointer's way but stays for a pointer that comes to it on purpose.

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "screen/StillScreen.h"

class TestStillScreen : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void pointerAtTheStillsScale_data();
  void pointerAtTheStillsScale();
  void enterAtAWholePoint_data();
  void enterAtAWholePoint();
  void capturesAndPixels();
  void keysFromTheWindows();
  void pickerOutOfTheWay_data();
  void pickerOutOfTheWay();
};

// One event of the pointer over the still, and whether the picker moves with it.
struct PointerStep {
  QPoint at;  // in the still window, logical
  Qt::KeyboardModifiers keys = Qt::NoModifier;
  Qt::MouseButtons buttons = Qt::NoButton;
  bool moves = false;
  bool enter = false;  // an enter rather than a move
};
Q_DECLARE_METATYPE(QList<PointerStep>)

namespace {

// A still of the whole desktop at the given scale, pixel (x, y) coloured by its position.
QImage coordinateStill(double scale) {
  const QSize logical = QGuiApplication::primaryScreen()->geometry().size();
  QImage still((QSizeF(logical) * scale).toSize(), QImage::Format_RGB32);
  for (int y = 0; y < still.height(); ++y)
    for (int x = 0; x < still.width(); ++x) still.setPixel(x, y, qRgb(x % 256, y % 256, 7));
  return still;
}

// The pointer over the window: its last place, whether its button is down, and the time.
struct Pointer {
  QPoint last{400, 400};
  bool pressed = false;
  int time = 0;
};

// The pointer's event at a point of the window: the window's own enter, or a move through the
// window system, which enters the widgets that it crosses onto before it moves over them. A button
// is pressed where the pointer was, before the move that holds it.
void pointTo(QWidget* window, const PointerStep& step, Pointer& pointer) {
  if (step.enter) {
    QEnterEvent enter(QPointF(step.at), QPointF(step.at), window->mapToGlobal(QPointF(step.at)));
    QApplication::sendEvent(window, &enter);
  } else {
    QWindow* handle = window->windowHandle();
    const auto send = [&](QPoint at, Qt::MouseButtons held, Qt::MouseButton button,
                          QEvent::Type type) {
      qt_handleMouseEvent(handle, QPointF(at), handle->mapToGlobal(QPointF(at)), held, button, type,
                          step.keys, ++pointer.time);
    };
    const bool held = step.buttons != Qt::NoButton;
    if (held != pointer.pressed)
      send(pointer.last, step.buttons, Qt::LeftButton,
           held ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease);
    pointer.pressed = held;
    send(step.at, step.buttons, Qt::NoButton, QEvent::MouseMove);
    QCoreApplication::processEvents();
  }
  pointer.last = step.at;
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

void TestStillScreen::enterAtAWholePoint_data() {
  QTest::addColumn<double>("scale");
  QTest::addColumn<QPointF>("moved");
  QTest::addColumn<QPointF>("entered");
  QTest::addColumn<QPointF>("pointer");  // where the pointer is then, logical
  // Qt's own enter once a dialog closes tells the pointer's place cut or rounded to a point.
  QTest::newRow("scale 2, the point cut")
      << 2.0 << QPointF(639.5, 359.5) << QPointF(639, 359) << QPointF(639.5, 359.5);
  QTest::newRow("scale 2, the point rounded")
      << 2.0 << QPointF(10.5, 20.5) << QPointF(11, 21) << QPointF(10.5, 20.5);
  QTest::newRow("scale 1.5, the point cut")
      << 1.5 << QPointF(11.5, 21.5) << QPointF(11, 21) << QPointF(11.5, 21.5);
  // Farther away, or with a fraction of its own, the enter says where the pointer went.
  QTest::newRow("scale 2, a point away")
      << 2.0 << QPointF(10.5, 20.5) << QPointF(12, 20) << QPointF(12, 20);
  QTest::newRow("scale 2, a fraction")
      << 2.0 << QPointF(10.5, 20.5) << QPointF(10, 20.5) << QPointF(10, 20.5);
}

void TestStillScreen::enterAtAWholePoint() {
  QFETCH(double, scale);
  QFETCH(QPointF, moved);
  QFETCH(QPointF, entered);
  QFETCH(QPointF, pointer);
  StillScreen still(coordinateStill(scale));
  still.show();
  QWidget* window = still.anchor();
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QMouseEvent move(QEvent::MouseMove, moved, window->mapToGlobal(moved), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  QCOMPARE(still.cursorPos(), still.physicalOf(moved));
  QEnterEvent enter(entered, entered, window->mapToGlobal(entered));
  QApplication::sendEvent(window, &enter);
  QCOMPARE(still.cursorPos(), still.physicalOf(pointer));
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

void TestStillScreen::pickerOutOfTheWay_data() {
  QTest::addColumn<QSize>("picker");
  QTest::addColumn<QList<PointerStep>>("steps");
  const QSize small(200, 100);
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::MouseButtons no = Qt::NoButton;
  // The picker starts at the top left of the 800x800 screen; its surroundings reach 16 further.
  QTest::newRow("comes near from afar")
      << small
      << QList<PointerStep>{{{400, 300}}, {{215, 50}, none, no, true}, {{215, 50}}, {{100, 50}}};
  QTest::newRow("rests on it as the still shows")
      << small << QList<PointerStep>{{{50, 50}, none, no, true, true}};
  QTest::newRow("each corner") << small
                               << QList<PointerStep>{{{0, 0}, none, no, true},
                                                     {{799, 0}},
                                                     {{0, 799}},
                                                     {{799, 799}, none, no, true}};
  // With Ctrl or a button held it stays, also for moves without them, until the pointer leaves
  // its surroundings.
  QTest::newRow("reached with Ctrl")
      << small << QList<PointerStep>{{{400, 300}}, {{100, 50}, Qt::ControlModifier},
                                     {{150, 60}},  {{214, 115}},
                                     {{300, 300}}, {{100, 50}, none, no, true}};
  QTest::newRow("near it with Ctrl")
      << small << QList<PointerStep>{{{400, 300}}, {{210, 50}, Qt::ControlModifier}, {{100, 50}}};
  QTest::newRow("dragged onto it")
      << small << QList<PointerStep>{{{400, 300}}, {{100, 50}, none, Qt::LeftButton}, {{150, 60}}};
  // Where every corner lies near the pointer, it moves only when the pointer comes onto it, and
  // stays where it covers nothing.
  QTest::newRow("no room to leave") << QSize(390, 390)
                                    << QList<PointerStep>{{{400, 400}, none, no, false, true},
                                                          {{402, 402}},
                                                          {{380, 380}, none, no, true},
                                                          {{402, 402}, none, no, true},
                                                          {{398, 398}}};
}

void TestStillScreen::pickerOutOfTheWay() {
  QFETCH(QSize, picker);
  QFETCH(QList<PointerStep>, steps);
  // The still shows under a pointer away from the picker.
  QCursor::setPos(400, 400);
  StillScreen still(coordinateStill(2.0));
  still.show();
  QWidget* window = still.anchor();
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QCOMPARE(window->size(), QSize(800, 800));
  QWidget stand;  // the picker: a widget of its own size
  stand.setFixedSize(picker);
  stand.setWindowTitle(QStringLiteral("picker"));
  still.host(stand);
  stand.show();
  QCoreApplication::processEvents();
  QCOMPARE(stand.window(), window);
  QCOMPARE(still.pickerPlace().topLeft(), QPoint(0, 0));
  const int m = StillScreen::kNearMargin;
  Pointer pointer;
  for (const PointerStep& step : steps) {
    const QRect before = still.pickerPlace();
    pointTo(window, step, pointer);
    const QRect after = still.pickerPlace();
    QCOMPARE(still.cursorPos(), step.at * 2);
    QCOMPARE(after.size(), before.size());
    QVERIFY(QRect(QPoint(0, 0), window->size()).contains(after));
    if (!step.moves) {
      QCOMPARE(after, before);
      continue;
    }
    QVERIFY2(after != before,
             qPrintable(QStringLiteral("stays at %1,%2").arg(step.at.x()).arg(step.at.y())));
    QVERIFY(!after.contains(step.at));
    // Clear of the pointer with its surroundings, where some place is.
    if (picker.width() + m < window->width() / 2)
      QVERIFY(!after.adjusted(-m, -m, m, m).contains(step.at));
  }
  if (pointer.pressed)
    pointTo(window, {pointer.last}, pointer);  // the button let go, for the rows after
}

QTEST_MAIN(TestStillScreen)
#include "tst_stillscreen.moc"
