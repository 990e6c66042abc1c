// The screen picker against a synthetic screen: the poll's fields and swatch, the hand-over to
// the main window's colour fields, F2 and Esc, the magnifier, and the save of the grab list; and
// over a still of the desktop, inside the still's window, where it moves out of the pointer's way
// and reads the still's pixel under the pointer, wherever that is.

#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "CodedStill.h"
#include "ColorFieldsFixture.h"
#include "ColorToString.h"
#include "FakeDialogs.h"
#include "FakeScreen.h"
#include "FakeTrayIcon.h"
#include "FakeWindowLayer.h"
#include "NamedControls.h"
#include "ShownWindows.h"
#include "screen/ScreenPick.h"
#include "screen/ScreenPicker.h"
#include "screen/StillScreen.h"
#include "screen/StillWindow.h"

using namespace Qt::StringLiterals;

namespace {

// What a picker works with: the screen, the top layer, the dialogs and the main window's colour
// fields, with a fresh folder to save in.
struct PickerFixture {
  QTemporaryDir dir;
  FakeScreen screen;
  FakeWindowLayer layer;
  FakeMessageBox messageBox;
  FakeDialogRunner dialogs;
  ColorFieldsFixture main;
};

}  // namespace

class TestScreenPicker : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();

  void opensAndPolls();
  void pollFields_data();
  void pollFields();
  void unreadablePixelChangesNothing();
  void nothingReadBeforeThePointerIsKnown();
  void typedDecHandsOver();
  void grabAndEscape();
  void magnifier_data();
  void magnifier();
  void saveGrabList();
  void keysOfTheSaveDialogAreIts();
  void reopeningStartsAfresh();
  void overTheStill_data();
  void overTheStill();
  void saveOverTheStill_data();
  void saveOverTheStill();

 private:
  // A shown picker that polls only when the test says so.
  ScreenPicker* open() {
    opened = std::make_unique<ScreenPicker>(f->screen, *f->main.fields, f->layer, f->dialogs,
                                            f->messageBox);
    opened->show();
    return opened.get();
  }
  // A shown picker inside the still's window that polls only when the test says so.
  ScreenPicker* openOver(StillScreen& still) {
    opened = std::make_unique<ScreenPicker>(still, *f->main.fields, still.pickerLayer(), f->dialogs,
                                            f->messageBox);
    still.host(*opened);
    opened->show();
    return opened.get();
  }
  static ScreenPickerControls ui(ScreenPicker* p) { return ScreenPickerControls(*p); }
  const ColorFields::Controls& mainFields() { return f->main.controls; }
  std::unique_ptr<PickerFixture> f;
  std::unique_ptr<ScreenPicker> opened;  // goes before the fields it writes to
};

void TestScreenPicker::init() {
  f = std::make_unique<PickerFixture>();
  f->screen.image.setPixel(100, 200, qRgb(255, 0, 0));
  f->screen.image.setPixel(7, 8, qRgb(10, 20, 30));
}

void TestScreenPicker::cleanup() {
  opened.reset();
  f.reset();
}

void TestScreenPicker::opensAndPolls() {
  ScreenPicker* p = open();
  QCOMPARE(p->windowTitle(), u"屏幕取色(F2抓取|ESC退出|ALT+S保存信息为文本)"_s);
  QCOMPARE(f->layer.requests, QList<bool>{true});
  QCOMPARE(ui(p).grabList->currentText(), u"抓取信息"_s);
  QCOMPARE(ui(p).zoom->value(), 1);
  p->startPolling();
  QVERIFY(ui(p).pollTimer->isActive());
  QCOMPARE(ui(p).pollTimer->interval(), 100);

  f->screen.pointer = {100, 200};
  QTRY_COMPARE(ui(p).decText->text(), u" 255"_s);  // the timer polls by itself

  // Closed, it stops polling, leaves the top layer and says so.
  QSignalSpy closed(p, &ScreenPicker::closed);
  p->close();
  QVERIFY(!p->isVisible());
  QVERIFY(!ui(p).pollTimer->isActive());
  QCOMPARE(f->layer.requests, (QList<bool>{true, false}));
  QCOMPARE(closed.count(), 1);
}

void TestScreenPicker::pollFields_data() {
  QTest::addColumn<QPoint>("pointer");
  QTest::addColumn<QStringList>("fields");  // Dec, Hex, X, Y, R, G, B
  QTest::addColumn<QStringList>("main");    // the main window's R, G, B
  QTest::newRow("red") << QPoint(100, 200) << QStringList{u" 255"_s, u"FF"_s, u"100"_s, u"200"_s,
                                                          u"255"_s,  u"0"_s,  u"0"_s}
                       << QStringList{u"255"_s, u"0"_s, u"0"_s};
  QTest::newRow("black at the origin")
      << QPoint(0, 0) << QStringList{u" 0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}
      << QStringList{u"0"_s, u"0"_s, u"0"_s};
  QTest::newRow("three components")
      << QPoint(7, 8)
      << QStringList{u" 1971210"_s, u"1E140A"_s, u"7"_s, u"8"_s, u"10"_s, u"20"_s, u"30"_s}
      << QStringList{u"10"_s, u"20"_s, u"30"_s};
}

void TestScreenPicker::pollFields() {
  QFETCH(QPoint, pointer);
  QFETCH(QStringList, fields);
  QFETCH(QStringList, main);
  ScreenPicker* picker = open();
  f->screen.pointer = pointer;
  picker->poll();
  const ScreenPickerControls c = ui(picker);
  const TypedLimitEdit* shown[] = {c.decText, c.hexText,   c.xText,   c.yText,
                                   c.redText, c.greenText, c.blueText};
  for (int i = 0; i < 7; ++i) QCOMPARE(shown[i]->text(), fields[i]);
  for (int i = 0; i < 3; ++i) QCOMPARE(mainFields().componentTexts[i]->text(), main[i]);
  const QRgb rgb = f->screen.image.pixel(pointer);
  QCOMPARE(colorValueOf(ui(picker).swatch->fillColor()),
           colorValueOf(qRed(rgb), qGreen(rgb), qBlue(rgb)));
}

void TestScreenPicker::unreadablePixelChangesNothing() {
  ScreenPicker* picker = open();
  f->screen.pointer = {100, 200};
  picker->poll();
  f->screen.unreadable = true;
  f->screen.pointer = {7, 8};
  picker->poll();
  QCOMPARE(ui(picker).decText->text(), u"-1"_s);
  QCOMPARE(ui(picker).redText->text(), u"255"_s);
  QCOMPARE(colorValueOf(ui(picker).swatch->fillColor()), ColorValue(255));
  QCOMPARE(mainFields().componentTexts[0]->text(), u"255"_s);
  QCOMPARE(f->main.hex(), u"FF0000"_s);
}

void TestScreenPicker::nothingReadBeforeThePointerIsKnown() {
  ScreenPicker* picker = open();
  const QString hex = f->main.hex();
  f->screen.pointerKnown = false;
  f->screen.pointer = {100, 200};
  f->screen.held = {Qt::Key_F2};
  picker->poll();
  QVERIFY(f->screen.grabs.isEmpty());
  QCOMPARE(ui(picker).decText->text(), QString());
  QCOMPARE(ui(picker).xText->text(), QString());
  QCOMPARE(ui(picker).grabList->count(), 0);  // no entry at a guessed place
  QCOMPARE(f->main.hex(), hex);
  f->screen.held = {Qt::Key_Escape};
  picker->poll();
  QVERIFY(!picker->isVisible());  // Esc still closes
}

void TestScreenPicker::typedDecHandsOver() {
  ScreenPicker* picker = open();
  ui(picker).decText->selectAll();
  QTest::keyClicks(ui(picker).decText, u"65280"_s);
  QCOMPARE(mainFields().componentTexts[1]->text(), u"255"_s);
  QCOMPARE(f->main.hex(), u"00FF00"_s);
}

void TestScreenPicker::grabAndEscape() {
  ScreenPicker* picker = open();
  f->screen.pointer = {100, 200};
  f->screen.held = {Qt::Key_F2};
  for (int i = 0; i < 5; ++i) picker->poll();
  const QString entry = u"X:100;Y:200;Dec: 255;Hex:FF;R:255;G:0;B:0"_s;
  QCOMPARE(ui(picker).grabList->count(), 5);
  for (int i = 0; i < 5; ++i) QCOMPARE(ui(picker).grabList->itemText(i), entry);
  QCOMPARE(ui(picker).grabList->currentText(), entry);
  QCOMPARE(ui(picker).grabList->lineEdit()->cursorPosition(), 0);  // shown from its start

  // F2 and Esc together keep grabbing; Esc alone closes.
  f->screen.held = {Qt::Key_F2, Qt::Key_Escape};
  picker->poll();
  QCOMPARE(ui(picker).grabList->count(), 6);
  QVERIFY(picker->isVisible());
  QSignalSpy closed(picker, &ScreenPicker::closed);
  f->screen.held = {Qt::Key_Escape};
  f->screen.pointer = {7, 8};
  picker->poll();
  QVERIFY(!picker->isVisible());
  QCOMPARE(closed.count(), 1);  // which shows the main window again
  // The main window holds the last colour hovered, grabbed or not.
  QCOMPARE(f->main.hex(), u"0A141E"_s);
}

void TestScreenPicker::magnifier_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<QRect>("grab");
  QTest::newRow("zoom 1") << 1 << QRect(50, 150, 100, 100);
  QTest::newRow("zoom 5") << 5 << QRect(90, 190, 20, 20);
}

void TestScreenPicker::magnifier() {
  QFETCH(int, zoom);
  QFETCH(QRect, grab);
  ScreenPicker* picker = open();
  ui(picker).zoom->setValue(zoom);
  f->screen.pointer = {100, 200};
  f->screen.grabs.clear();
  picker->poll();
  QCOMPARE(f->screen.grabs, QList<QRect>{grab});  // only the clip, never the whole desktop

  // Each screen pixel is a sharp block of the magnifier: the red pixel covers whole cells.
  const int cell = 100 / grab.width();
  const QPoint red = (QPoint(100, 200) - grab.topLeft()) * cell;
  QCOMPARE(colorValueOf(ui(picker).magnifier->colorAt(red)), ColorValue(255));
  QCOMPARE(colorValueOf(ui(picker).magnifier->colorAt(red + QPoint(cell - 1, cell - 1))),
           ColorValue(255));
  QCOMPARE(colorValueOf(ui(picker).magnifier->colorAt(red - QPoint(1, 0))), ColorValue(0));
  QCOMPARE(colorValueOf(ui(picker).magnifier->colorAt(red + QPoint(cell, 0))), ColorValue(0));
}

void TestScreenPicker::saveGrabList() {
  ScreenPicker* picker = open();
  const QString path = f->dir.filePath(u"grabs.txt"_s);

  f->dialogs.files.enqueue(path);
  picker->saveGrabList();
  QFile empty(path);
  QVERIFY(empty.open(QIODevice::ReadOnly));
  QCOMPARE(empty.readAll(), QByteArray());  // an empty list makes an empty file
  empty.close();

  f->screen.pointer = {100, 200};
  f->screen.held = {Qt::Key_F2};
  picker->poll();
  f->screen.pointer = {0, 0};
  picker->poll();
  f->dialogs.files.enqueue(path);
  picker->saveGrabList();
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  QCOMPARE(saved,
           "(1) X:100;Y:200;Dec: 255;Hex:FF;R:255;G:0;B:0\r\n"
           "(2) X:0;Y:0;Dec: 0;Hex:0;R:0;G:0;B:0\r\n"_ba);
  file.close();

  // A cancel writes nothing, also after an earlier save; a failed save says so.
  picker->poll();
  picker->saveGrabList();
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), saved);
  f->dialogs.files.enqueue(f->dir.filePath(u"missing/grabs.txt"_s));
  picker->saveGrabList();
  QCOMPARE(f->messageBox.texts.size(), 1);
  QVERIFY(f->messageBox.texts[0].contains(u"missing/grabs.txt"_s));
  QVERIFY(picker->isVisible());
}

// The Esc that cancels Save As, and an F2 typed in it, are the dialog's: the list stays whole and
// the picker open, until the key has been let go and pressed again.
void TestScreenPicker::keysOfTheSaveDialogAreIts() {
  ScreenPicker* picker = open();
  f->screen.held = {Qt::Key_F2};
  picker->poll();
  f->screen.held.clear();
  picker->poll();
  auto* list = namedChild<QComboBox>(*picker, u"grabList"_s);
  QCOMPARE(list->count(), 1);
  f->dialogs.whileOpen = [&] {
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_Escape}) {
      f->screen.held = {key};
      picker->poll();  // the polls go on under the dialog
    }
  };
  picker->saveGrabList();  // cancelled with Esc, still held as the dialog goes
  QVERIFY(picker->isVisible());
  picker->poll();
  QVERIFY(picker->isVisible());
  f->screen.held.clear();
  picker->poll();
  QCOMPARE(list->count(), 1);
  f->screen.held = {Qt::Key_Escape};
  picker->poll();
  QVERIFY(!picker->isVisible());
}

// Each pick opens a picker of its own: an empty list, zoom 1, "抓取信息".
void TestScreenPicker::reopeningStartsAfresh() {
  FakeTrayIcon tray;
  FakeClipboard clipboard;
  FakeShell shell;
  QWidget mainWindow;
  ScreenPick pick(
      Services{tray, f->layer, f->messageBox, clipboard, shell, f->dialogs, &f->screen, nullptr},
      *f->main.fields, mainWindow);
  pick.start();
  QCOMPARE(shownWindows<ScreenPicker>().size(), 1);
  QPointer<ScreenPicker> first = shownWindows<ScreenPicker>()[0];
  ui(first).pollTimer->stop();  // the test polls by hand
  f->screen.held = {Qt::Key_F2};
  first->poll();
  QCOMPARE(ui(first).grabList->count(), 1);
  ui(first).zoom->setValue(3);
  first->close();
  QTRY_VERIFY(!first);  // gone with its list and zoom
  f->screen.held.clear();

  pick.start();
  QCOMPARE(shownWindows<ScreenPicker>().size(), 1);
  ScreenPicker* again = shownWindows<ScreenPicker>()[0];
  QCOMPARE(ui(again).grabList->count(), 0);
  QCOMPARE(ui(again).grabList->currentText(), u"抓取信息"_s);
  QCOMPARE(ui(again).zoom->value(), 1);
}

void TestScreenPicker::overTheStill_data() {
  QTest::addColumn<double>("scale");
  QTest::newRow("scale 1") << 1.0;
  QTest::newRow("scale 2") << 2.0;
  QTest::newRow("scale 1.5") << 1.5;
}

// Under the picker's first place and at each corner of the screen, the pointer's move reaches the
// picker's own widget or the still, as the window system delivers it; the picker moves away and
// reads the still's pixel there, in the still's pixels. Nothing is read before the pointer's first
// event.
void TestScreenPicker::overTheStill() {
  QFETCH(double, scale);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The still shows under a pointer that rests away from the picker.
  QCursor::setPos(screen.center());
  StillScreen still(codedStill((QSizeF(screen.size()) * scale).toSize()));
  still.show();
  ScreenPicker* picker = openOver(still);
  auto* window = qobject_cast<StillWindow*>(picker->window());
  QVERIFY(window);
  QVERIFY(!picker->isWindow());
  QVERIFY(!picker->internalWinId());  // drawn in the still's window, with no window of its own
  QVERIFY(f->layer.requests.isEmpty());
  const QRect first = still.pickerPlace();

  // Before the pointer's first event, which comes with the shown window.
  const QString hex = f->main.hex();
  QTest::keyClick(window, Qt::Key_F2);
  picker->poll();
  QCOMPARE(ui(picker).xText->text(), QString());
  QCOMPARE(ui(picker).grabList->count(), 0);
  QCOMPARE(f->main.hex(), hex);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QCOMPARE(still.pickerPlace(), first);

  const int right = window->width() - 1, bottom = window->height() - 1;
  const QList<QPoint> points = {first.center(), {0, 0}, {right, 0}, {0, bottom}, {right, bottom}};
  QVERIFY(picker->isAncestorOf(window->childAt(first.center())));
  const int m = StillScreen::kNearMargin;
  for (const QPoint at : points) {
    const QRect before = still.pickerPlace();
    // Through the window system, as a mouse moves: to the widget under the pointer.
    QCursor::setPos(window->mapToGlobal(at));
    QCoreApplication::processEvents();
    const QRect after = still.pickerPlace();
    if (before.adjusted(-m, -m, m, m).contains(at)) QVERIFY(after != before);
    QVERIFY(!after.adjusted(-m, -m, m, m).contains(at));
    QVERIFY(!window->childAt(at));  // the still shows there

    picker->poll();
    const QPoint physical(int(std::floor(at.x() * scale)), int(std::floor(at.y() * scale)));
    const QRgb rgb = codedPixel(physical);
    QCOMPARE(ui(picker).xText->text(), QString::number(physical.x()));
    QCOMPARE(ui(picker).yText->text(), QString::number(physical.y()));
    QCOMPARE(ui(picker).decText->text(),
             u" "_s + QString::number(qRed(rgb) + qGreen(rgb) * 256 + qBlue(rgb) * 65536));
    QCOMPARE(colorValueOf(ui(picker).swatch->fillColor()),
             colorValueOf(qRed(rgb), qGreen(rgb), qBlue(rgb)));
  }

  // F2 grabs there, shown from its start; Esc closes the picker.
  QTest::keyClick(window, Qt::Key_F2);
  picker->poll();
  QCOMPARE(ui(picker).grabList->count(), 1);
  QCOMPARE(ui(picker).grabList->lineEdit()->cursorPosition(), 0);
  QSignalSpy closed(picker, &ScreenPicker::closed);
  QTest::keyClick(window, Qt::Key_Escape);
  picker->poll();
  QCOMPARE(closed.count(), 1);
  QVERIFY(!picker->isVisible());
}

void TestScreenPicker::saveOverTheStill_data() {
  QTest::addColumn<bool>("inGrabList");
  QTest::newRow("focus in the still") << false;
  QTest::newRow("focus in the grab list") << true;
}

// Alt+S saves once, wherever the focus is in the still's window, with the picker as the owner of
// the dialog, so that the desktop shows it above the still.
void TestScreenPicker::saveOverTheStill() {
  QFETCH(bool, inGrabList);
  StillScreen still(codedStill(QGuiApplication::primaryScreen()->geometry().size()));
  still.show();
  ScreenPicker* picker = openOver(still);
  connect(&still, &StillScreen::saveRequested, picker, &ScreenPicker::saveGrabList);
  QWidget* window = picker->window();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  QWidget* focus = inGrabList ? static_cast<QWidget*>(ui(picker).grabList) : window;
  focus->setFocus();
  QTRY_VERIFY(focus->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
  // The access key clicks the button as a user sees it clicked, a moment later.
  QTRY_COMPARE(f->dialogs.fileRequests.size(), 1);
  QTest::qWait(200);
  QCOMPARE(f->dialogs.fileRequests.size(), 1);  // and once only
}

QTEST_MAIN(TestScreenPicker)
#include "tst_screenpicker.moc"
