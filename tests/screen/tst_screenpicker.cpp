// The screen picker against a synthetic screen: the poll's fields and swatch, the hand-over to
// the main window's colour fields, F2 and Esc, the magnifier, the averaged sample, and the save
// of the grab list as text and as palettes; and
// over a still of the desktop, inside the still's window, where it moves out of the pointer's way
// and reads the still's pixel under the pointer, wherever that is.

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "AccessibleNames.h"
#include "CodedStill.h"
#include "ColorFieldsFixture.h"
#include "ColorToString.h"
#include "FakeDialogs.h"
#include "FakeScreen.h"
#include "FakeSources.h"
#include "FakeTrayIcon.h"
#include "FakeWindowLayer.h"
#include "NamedControls.h"
#include "ShownWindows.h"
#include "color/ColorForms.h"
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
  void averagedPick_data();
  void averagedPick();
  void sampleOutlined_data();
  void sampleOutlined();
  void savePalettes_data();
  void savePalettes();
  void keysOfTheSaveDialogAreIts();
  void escapeClosesTheDropDownOnly();
  void controlsInViewAndInOrder();
  void controlsHaveNamesOfTheirOwn();
  void zoomKeysMoveTheThumbTheirWay_data();
  void zoomKeysMoveTheThumbTheirWay();
  void lonePickTakesEnterAndHasNoList_data();
  void lonePickTakesEnterAndHasNoList();
  void reopeningStartsAfresh();
  void caretHeldAcrossPickers();
  void overTheStill_data();
  void overTheStill();
  void saveOverTheStill_data();
  void saveOverTheStill();

 private:
  // A shown picker that polls only when the test says so.
  ScreenPicker* open() {
    opened = std::make_unique<ScreenPicker>(f->screen, f->main.color, f->layer, f->dialogs,
                                            f->messageBox);
    opened->show();
    return opened.get();
  }
  // A shown picker inside the still's window that polls only when the test says so.
  ScreenPicker* openOver(StillScreen& still) {
    opened = std::make_unique<ScreenPicker>(still, f->main.color, still.pickerLayer(), f->dialogs,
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
  QCOMPARE(p->windowTitle(), u"屏幕取色（F2 抓取，Esc 退出）"_s);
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

  // Each screen pixel is a sharp block of the magnifier: the red pixel covers whole cells, which
  // the centre mark rings, two magnifier pixels wide; the screen shows again beyond it.
  const int cell = 100 / grab.width();
  const QPoint red = (QPoint(100, 200) - grab.topLeft()) * cell;
  const ImageBox* shown = ui(picker).magnifier;
  QCOMPARE(colorValueOf(shown->colorAt(red)), ColorValue(255));
  QCOMPARE(colorValueOf(shown->colorAt(red + QPoint(cell - 1, cell - 1))), ColorValue(255));
  QCOMPARE(colorValueOf(shown->colorAt(red - QPoint(1, 0))), ColorValue(0));
  QCOMPARE(colorValueOf(shown->colorAt(red - QPoint(2, 0))), ColorValue(0xFFFFFF));
  QCOMPARE(colorValueOf(shown->colorAt(red + QPoint(cell + 1, 0))), ColorValue(0xFFFFFF));
  f->screen.image.setPixel(100 - 3, 200, qRgb(0, 255, 0));
  f->screen.image.setPixel(100 + 3, 200, qRgb(0, 0, 255));
  picker->poll();
  QCOMPARE(colorValueOf(shown->colorAt(red - QPoint(2 * cell + 1, 0))), ColorValue(0x00FF00));
  QCOMPARE(colorValueOf(shown->colorAt(red + QPoint(3 * cell, 0))), ColorValue(0xFF0000));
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
  f->dialogs.files.enqueue(f->dir.filePath(u"missing/grabs"_s));
  f->dialogs.filterChoices.enqueue(3);
  picker->saveGrabList();
  QCOMPARE(f->messageBox.texts.size(), 2);  // a palette's failure as the text's
  QVERIFY(f->messageBox.texts[1].contains(u"missing/grabs.json"_s));
  QVERIFY(picker->isVisible());
  // Each file type as a person would write it, the text list first.
  QCOMPARE(f->dialogs.fileRequests.last().filters,
           (QStringList{u"文本文件 (*.txt)"_s, u"GIMP 调色板 (*.gpl)"_s,
                        u"CSS 自定义属性 (*.css)"_s, u"JSON (*.json)"_s}));
}

namespace {

// A screen of 256 x 200 whose red is the column and green the row, black in blue but for the
// pointer's pixel: a square's mean is its middle column and row, and its blue 255 over the count
// of its pixels on the screen.
void fillCoordinates(FakeScreen& screen, QPoint pointer, QSize size = {256, 200}) {
  screen.image = QImage(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) screen.image.setPixel(x, y, qRgb(x, y, 0));
  screen.image.setPixel(pointer, qRgb(pointer.x(), pointer.y(), 255));
  screen.pointer = pointer;
}

}  // namespace

void TestScreenPicker::averagedPick_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("zoom");
  QTest::addColumn<QPoint>("pointer");
  QTest::addColumn<QList<int>>("mean");  // red, green, blue
  QTest::addColumn<QSize>("screen");
  const QPoint middle(100, 50);
  const QSize wide(256, 200);
  QTest::newRow("one pixel") << 1 << 1 << middle << QList<int>{100, 50, 255} << wide;
  QTest::newRow("3x3") << 3 << 1 << middle << QList<int>{100, 50, 28} << wide;  // 255 / 9
  QTest::newRow("5x5") << 5 << 1 << middle << QList<int>{100, 50, 10} << wide;  // 255 / 25
  QTest::newRow("9x9") << 9 << 1 << middle << QList<int>{100, 50, 3} << wide;   // 255 / 81
  QTest::newRow("9x9 at zoom 5") << 9 << 5 << middle << QList<int>{100, 50, 3} << wide;
  // At the screen's edges only the pixels on it count: 5 x 5 of a 9 x 9 in a corner.
  QTest::newRow("9x9 top left") << 9 << 5 << QPoint(0, 0) << QList<int>{2, 2, 10} << wide;
  QTest::newRow("9x9 bottom right")
      << 9 << 5 << QPoint(255, 199) << QList<int>{253, 197, 10} << wide;
  QTest::newRow("9x9 right edge, zoom 3")  // columns 250..255: 252.5 to even; 255 / 54
      << 9 << 3 << QPoint(254, 100) << QList<int>{252, 100, 5} << wide;
  QTest::newRow("5x5 bottom edge")
      << 5 << 1 << QPoint(100, 199) << QList<int>{100, 198, 17} << wide;  // 255 / 15
  QTest::newRow("3x3 left edge, halves to even")  // columns 0 and 1: 0.5; 255 / 6 = 42.5
      << 3 << 4 << QPoint(0, 50) << QList<int>{0, 50, 42} << wide;
  // A clip wider than the screen reaches past it, where the grab is black.
  QTest::newRow("9x9 on a screen smaller than the clip")
      << 9 << 1 << QPoint(5, 5) << QList<int>{3, 3, 10} << QSize(6, 6);
}

// The fields, the swatch, the hand-over and a grab entry give the mean of the square, X and Y its
// centre, from the one capture of the magnifier's clip, which holds the whole sample.
void TestScreenPicker::averagedPick() {
  QFETCH(int, size);
  QFETCH(int, zoom);
  QFETCH(QPoint, pointer);
  QFETCH(QList<int>, mean);
  QFETCH(QSize, screen);
  fillCoordinates(f->screen, pointer, screen);
  ScreenPicker* picker = open();
  picker->setSampleSize(size);
  ui(picker).zoom->setValue(zoom);
  f->screen.held = {Qt::Key_F2};
  f->screen.grabs.clear();
  picker->poll();

  const int r = size / 2;
  const QRect sample =
      QRect(pointer - QPoint(r, r), QSize(size, size)).intersected(f->screen.image.rect());
  QCOMPARE(f->screen.grabs.size(), 1);
  QVERIFY(f->screen.grabs[0].contains(sample));
  const ColorValue value = colorValueOf(mean[0], mean[1], mean[2]);
  const QString dec = QString::number(value.toInt());
  const QString hex = QString::number(value.toInt(), 16).toUpper();
  const ScreenPickerControls c = ui(picker);
  QCOMPARE(c.decText->text(), u' ' + dec);
  QCOMPARE(c.hexText->text(), hex);
  QCOMPARE(
      (QStringList{c.redText->text(), c.greenText->text(), c.blueText->text()}),
      (QStringList{QString::number(mean[0]), QString::number(mean[1]), QString::number(mean[2])}));
  QCOMPARE(colorValueOf(c.swatch->fillColor()), value);
  QCOMPARE(f->main.hex(), plainHexText(value));
  QCOMPARE(c.grabList->itemText(0), u"X:%1;Y:%2;Dec: %3;Hex:%4;R:%5;G:%6;B:%7"_s.arg(pointer.x())
                                        .arg(pointer.y())
                                        .arg(dec, hex)
                                        .arg(mean[0])
                                        .arg(mean[1])
                                        .arg(mean[2]));
}

void TestScreenPicker::sampleOutlined_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("zoom");
  QTest::newRow("one pixel at zoom 1") << 1 << 1;
  QTest::newRow("one pixel at zoom 5") << 1 << 5;
  QTest::newRow("3x3 at zoom 1") << 3 << 1;
  QTest::newRow("3x3 at zoom 5") << 3 << 5;
  QTest::newRow("9x9 at zoom 2") << 9 << 2;
}

// Around the sample's magnified pixels (the pixel under the pointer alone for a sample of one),
// at every zoom: a ring of black just outside them and one of white outside that, one magnifier
// pixel wide each, so that it shows on any colour. They are the only pixels of the magnifier
// that are not the screen's grey.
void TestScreenPicker::sampleOutlined() {
  QFETCH(int, size);
  QFETCH(int, zoom);
  f->screen.image.fill(qRgb(128, 128, 128));
  f->screen.pointer = {100, 200};
  ScreenPicker* picker = open();
  picker->setSampleSize(size);
  ui(picker).zoom->setValue(zoom);
  f->screen.grabs.clear();
  picker->poll();
  const QPoint origin = f->screen.grabs.value(0).topLeft();
  const int reach = size / 2;
  // The sample's pixels in the clip, at zoom pixels each.
  const QPoint first = (QPoint(100, 200) - QPoint(reach, reach) - origin) * zoom;
  const QPoint last =
      (QPoint(100, 200) + QPoint(reach + 1, reach + 1) - origin) * zoom - QPoint(1, 1);
  // How many magnifier pixels outside the sample a pixel lies: 0 inside it.
  const auto outside = [&](int x, int y) {
    return std::max({first.x() - x, x - last.x(), first.y() - y, y - last.y(), 0});
  };
  const ImageBox* magnifier = ui(picker).magnifier;
  QStringList wrong;
  for (int y = 0; y < magnifier->height(); ++y)
    for (int x = 0; x < magnifier->width(); ++x) {
      const int ring = outside(x, y);
      const QColor expected = ring == 1   ? QColor(Qt::black)
                              : ring == 2 ? QColor(Qt::white)
                                          : QColor(128, 128, 128);
      if (magnifier->colorAt({x, y}) != expected) wrong << u"(%1, %2)"_s.arg(x).arg(y);
    }
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join(u' ')));
}

namespace {

// What a saved file holds, parsed back in its own form: x, y, r, g, b of each colour.
QList<QList<int>> parsedColors(const QString& form, const QByteArray& bytes) {
  QList<QList<int>> colors;
  const QString text = QString::fromUtf8(bytes);
  // The components of CSS are in hex, groups 1 to 3.
  const auto numbers = [&form](const QRegularExpressionMatch& m,
                               std::initializer_list<int> groups) {
    QList<int> row;
    for (int g : groups) row << m.captured(g).toInt(nullptr, form == u"css"_s && g <= 3 ? 16 : 10);
    return row;
  };
  if (form == u"json"_s) {
    for (const QJsonValue v : QJsonDocument::fromJson(bytes).array()) {
      const QJsonObject o = v.toObject();
      QList<int> row;
      for (const char16_t* key : {u"x", u"y", u"r", u"g", u"b"})
        row << o[QString::fromUtf16(key)].toInt(-1);
      // The hex that disagrees with the components spoils the row.
      if (o[u"hex"_s].toString() != webHexText(colorValueOf(row[2], row[3], row[4]))) row << -1;
      colors << row;
    }
    return colors;
  }
  static const QMap<QString, QString> kLines = {
      {u"txt"_s,
       uR"(^\(\d+\) X:(\d+);Y:(\d+);Dec: \d+;Hex:[0-9A-F]+;R:(\d+);G:(\d+);B:(\d+)\r$)"_s},
      {u"gpl"_s, uR"(^ *(\d+) +(\d+) +(\d+)\t#[0-9A-Fa-f]{6} \((\d+), (\d+)\)$)"_s},
      {u"css"_s,
       uR"(^  --color-\d+: #([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2}); /\* (\d+), (\d+) \*/$)"_s},
  };
  const QRegularExpression line(kLines.value(form), QRegularExpression::MultilineOption);
  for (const QRegularExpressionMatch& m : line.globalMatch(text)) {
    if (form == u"txt"_s)
      colors << numbers(m, {1, 2, 3, 4, 5});
    else
      colors << numbers(m, {4, 5, 1, 2, 3});
  }
  return colors;
}

}  // namespace

void TestScreenPicker::savePalettes_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("filter");  // the file type left chosen in the dialog
  QTest::addColumn<QString>("saved");
  QTest::addColumn<QString>("form");
  QTest::newRow("text by type") << u"grabs"_s << 0 << u"grabs.txt"_s << u"txt"_s;
  QTest::newRow("GIMP by type") << u"grabs"_s << 1 << u"grabs.gpl"_s << u"gpl"_s;
  QTest::newRow("CSS by type") << u"grabs"_s << 2 << u"grabs.css"_s << u"css"_s;
  QTest::newRow("JSON by type") << u"grabs"_s << 3 << u"grabs.json"_s << u"json"_s;
  QTest::newRow("JSON typed over text") << u"grabs.JSON"_s << 0 << u"grabs.JSON"_s << u"json"_s;
  QTest::newRow("GIMP typed over CSS") << u"p.gpl"_s << 2 << u"p.gpl"_s << u"gpl"_s;
  QTest::newRow("text typed over JSON") << u"p.txt"_s << 3 << u"p.txt"_s << u"txt"_s;
  QTest::newRow("another extension gets the type's")
      << u"grabs.v2"_s << 2 << u"grabs.v2.css"_s << u"css"_s;
}

// Each form saves the grabbed colours where they were grabbed, in the form of the typed
// extension, else of the chosen type; a GIMP palette is named after its file.
void TestScreenPicker::savePalettes() {
  QFETCH(QString, typed);
  QFETCH(int, filter);
  QFETCH(QString, saved);
  QFETCH(QString, form);
  ScreenPicker* picker = open();
  f->screen.held = {Qt::Key_F2};
  for (const QPoint at : {QPoint(100, 200), QPoint(7, 8)}) {
    f->screen.pointer = at;
    picker->poll();
  }
  f->dialogs.files.enqueue(f->dir.filePath(typed));
  f->dialogs.filterChoices.enqueue(filter);
  picker->saveGrabList();
  QCOMPARE(QDir(f->dir.path()).entryList(QDir::Files), QStringList{saved});
  QFile file(f->dir.filePath(saved));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QCOMPARE(parsedColors(form, bytes),
           (QList<QList<int>>{{100, 200, 255, 0, 0}, {7, 8, 10, 20, 30}}));
  if (form == u"gpl"_s)
    QVERIFY(bytes.contains("\nName: " + QFileInfo(saved).completeBaseName().toUtf8() + "\n"));
  QVERIFY(f->messageBox.texts.isEmpty());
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

// Esc with the grab list's drop-down open is the drop-down's: it closes that, and the picker
// stays with its list, also while the key is still down after the drop-down has gone.
void TestScreenPicker::escapeClosesTheDropDownOnly() {
  ScreenPicker* picker = open();
  f->screen.pointer = {100, 200};
  f->screen.held = {Qt::Key_F2};
  picker->poll();
  f->screen.held.clear();
  picker->poll();
  QComboBox* list = ui(picker).grabList;
  list->showPopup();
  QTRY_VERIFY(list->view()->isVisible());
  f->screen.held = {Qt::Key_Escape};  // as the poll reads it, whichever window has the focus
  picker->poll();
  QVERIFY(picker->isVisible());
  QTest::keyClick(list->view(), Qt::Key_Escape);
  QTRY_VERIFY(!list->view()->isVisible());
  picker->poll();  // still down
  QVERIFY(picker->isVisible());
  QCOMPARE(list->count(), 1);
  f->screen.held.clear();
  picker->poll();
  f->screen.held = {Qt::Key_Escape};
  picker->poll();
  QVERIFY(!picker->isVisible());
}

// Every control lies inside the window, Save As too, and Tab goes through them as they are laid
// out: row by row, left to right, then the zoom, the list and its save.
void TestScreenPicker::controlsInViewAndInOrder() {
  ScreenPicker* picker = open();
  const ScreenPickerControls c = ui(picker);
  auto* save = namedChild<QPushButton>(*picker, u"saveButton"_s);
  const QList<QWidget*> order{c.decText, c.hexText, c.redText, c.greenText, c.blueText,
                              c.xText,   c.yText,   c.zoom,    c.grabList,  save};
  for (QWidget* control : order) {
    const QRect inWindow(control->mapTo(picker, QPoint(0, 0)), control->size());
    QVERIFY2(picker->rect().contains(inWindow), qPrintable(control->objectName()));
  }
  QStringList tabbed;
  QWidget* at = c.decText;
  for (qsizetype i = 0; i < order.size(); ++i, at = at->nextInFocusChain()) {
    while (at->focusPolicy() == Qt::NoFocus || at->focusProxy()) at = at->nextInFocusChain();
    tabbed << at->objectName();
  }
  QStringList laidOut;
  for (QWidget* control : order) laidOut << control->objectName();
  QCOMPARE(tabbed, laidOut);
  // The widest codes of a colour show whole.
  for (const auto& [field, widest] :
       {std::pair(c.decText, u" 16777215"_s), std::pair(c.hexText, u"FFFFFF"_s)}) {
    QStyleOptionFrame frame;
    frame.initFrom(field);
    frame.rect = field->rect();
    frame.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field);
    const int room =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field).width() - 4;
    QVERIFY2(
        field->fontMetrics().horizontalAdvance(widest) <= room,
        qPrintable(u"%1 needs %2 pixels, has %3"_s.arg(
            field->objectName(), QString::number(field->fontMetrics().horizontalAdvance(widest)),
            QString::number(room))));
  }
}

// A screen reader tells each control by a name of its own and reads its value; the picker is a
// window, not a filler.
void TestScreenPicker::controlsHaveNamesOfTheirOwn() {
  ScreenPicker* picker = open();
  f->screen.pointer = {100, 200};
  picker->poll();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(picker);
  QVERIFY(window);
  QCOMPARE(window->role(), QAccessible::Window);
  const QStringList faults = accessibleNameFaults(*picker);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
  QAccessibleInterface* zoom = QAccessible::queryAccessibleInterface(ui(picker).zoom);
  QCOMPARE(zoom->text(QAccessible::Name), u"放大倍数"_s);
  ui(picker).zoom->setValue(3);
  QCOMPARE(zoom->valueInterface()->currentValue().toInt(), 3);
}

// The zoom runs from 1X at the top to 5X at the bottom; Up moves the thumb up, towards 1X.
void TestScreenPicker::zoomKeysMoveTheThumbTheirWay_data() {
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<int>("zoom");
  QTest::newRow("Up") << Qt::Key_Up << 2;
  QTest::newRow("Down") << Qt::Key_Down << 4;
  QTest::newRow("Page Up") << Qt::Key_PageUp << 2;
  QTest::newRow("Page Down") << Qt::Key_PageDown << 4;
}

void TestScreenPicker::zoomKeysMoveTheThumbTheirWay() {
  QFETCH(Qt::Key, key);
  QFETCH(int, zoom);
  ScreenPicker* picker = open();
  QSlider* slider = ui(picker).zoom;
  slider->setValue(3);
  QTest::keyClick(slider, key);
  QCOMPARE(slider->value(), zoom);
}

// tintora --pick: F2, Return or the keypad's Enter picks; there is no grab list to see or save.
void TestScreenPicker::lonePickTakesEnterAndHasNoList_data() {
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
  QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestScreenPicker::lonePickTakesEnterAndHasNoList() {
  QFETCH(Qt::Key, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  ScreenPicker* picker = open();
  picker->setPickOnce(true);
  QCOMPARE(picker->windowTitle(), u"屏幕取色（F2 或回车取色）"_s);
  QVERIFY(!ui(picker).grabList->isVisible());
  QVERIFY(!namedChild<QPushButton>(*picker, u"saveButton"_s)->isVisible());
  QVERIFY(namedChild<QLabel>(*picker, u"pickHint"_s)->isVisible());
  const QStringList faults = accessibleNameFaults(*picker);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
  picker->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(picker));
  f->screen.pointer = {100, 200};
  picker->poll();
  QTest::keyClick(picker, Qt::Key_S, Qt::AltModifier);  // no save
  QVERIFY(f->dialogs.fileRequests.isEmpty());
  QList<int> picked;
  connect(picker, &ScreenPicker::picked, this, [&picked](ColorValue c) { picked << c.toInt(); });
  ui(picker).decText->setFocus();
  QTest::keyClick(ui(picker).decText, key, modifiers);
  QCOMPARE(picked, QList<int>{255});
  QVERIFY(!picker->isVisible());
}

// Each pick opens a picker of its own: an empty list, zoom 1, "抓取信息".
// A picker that goes only after the next one came leaves the caret steady for that one, and the
// last to go gives the application back its own blink.
void TestScreenPicker::caretHeldAcrossPickers() {
  const int flashTime = QApplication::cursorFlashTime();
  QVERIFY(flashTime > 0);
  ScreenPicker* first = open();
  first->holdCaretSteady();
  first->holdCaretSteady();  // once is all
  QCOMPARE(QApplication::cursorFlashTime(), 0);
  auto second =
      std::make_unique<ScreenPicker>(f->screen, f->main.color, f->layer, f->dialogs, f->messageBox);
  second->holdCaretSteady();
  opened.reset();
  QCOMPARE(QApplication::cursorFlashTime(), 0);
  second->show();
  second->close();
  QCOMPARE(QApplication::cursorFlashTime(), flashTime);
  // Closed already, it gives nothing back twice, over what the desktop set meanwhile.
  QApplication::setCursorFlashTime(flashTime + 100);
  second.reset();
  QCOMPARE(QApplication::cursorFlashTime(), flashTime + 100);
  QApplication::setCursorFlashTime(flashTime);
}

void TestScreenPicker::reopeningStartsAfresh() {
  FakeTrayIcon tray;
  FakeClipboard clipboard;
  FakeShell shell;
  QWidget mainWindow;
  const std::unique_ptr<PickSources> sources = FakeSources{.screen = &f->screen}.make();
  ScreenPick pick(Services{tray, f->layer, f->messageBox, clipboard, shell, f->dialogs, *sources},
                  f->main.color, mainWindow);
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
