// The screen picker against a synthetic screen: the poll's fields and swatch, the hand-over to
// the main window, F2 and Esc, the magnifier, and the save of the grab list.

#include <QComboBox>
#include <QFile>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "Form1Fixture.h"
#include "Form2.h"

using namespace Qt::StringLiterals;

class TestForm2 : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup() { f.reset(); }

  void opensAndPolls();
  void pollFields_data();
  void pollFields();
  void unreadablePixelChangesNothing();
  void typedDecHandsOver();
  void grabAndEscape();
  void magnifier_data();
  void magnifier();
  void saveGrabList();
  void reopeningStartsAfresh();
  void noScreen();

 private:
  Form2* Open() {
    f->form->DeskColor->trigger();
    Form2* picker = Picker();
    if (picker) picker->Timer1->stop();  // the test polls by hand
    return picker;
  }
  QList<Form2*> Pickers() {
    QList<Form2*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<Form2*>(w); p && p->isVisible()) open << p;
    return open;
  }
  Form2* Picker() { return Pickers().value(0); }
  std::unique_ptr<Form1Fixture> f;
};

void TestForm2::init() {
  f = std::make_unique<Form1Fixture>();
  f->screen.image.setPixel(100, 200, qRgb(255, 0, 0));
  f->screen.image.setPixel(7, 8, qRgb(10, 20, 30));
  f->form->show();
}

void TestForm2::opensAndPolls() {
  f->form->DeskColor->trigger();
  Form2* picker = Picker();
  QVERIFY(picker);
  QVERIFY(!f->form->isVisible());
  QCOMPARE(picker->windowTitle(), u"屏幕取色(F2抓取|ESC退出|ALT+S保存信息为文本)"_s);
  QVERIFY(picker->Timer1->isActive());
  QCOMPARE(picker->Timer1->interval(), 100);
  QCOMPARE(f->layer.requests, QList<bool>{true});
  QCOMPARE(picker->Combo1->currentText(), u"抓取信息"_s);
  QCOMPARE(picker->Slider1->value(), 1);

  f->screen.pointer = {100, 200};
  QTRY_COMPARE(picker->Text1[0]->text(), u" 255"_s);  // the timer polls by itself

  // The main window's close closes the picker, which then shows no window.
  f->form->close();
  QTRY_VERIFY(Pickers().isEmpty());
  QVERIFY(!f->form->isVisible());
  QCOMPARE(f->layer.requests, (QList<bool>{true, false}));
}

void TestForm2::pollFields_data() {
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

void TestForm2::pollFields() {
  QFETCH(QPoint, pointer);
  QFETCH(QStringList, fields);
  QFETCH(QStringList, main);
  Form2* picker = Open();
  QVERIFY(picker);
  f->screen.pointer = pointer;
  picker->Timer1_Timer();
  for (int i = 0; i < 7; ++i) QCOMPARE(picker->Text1[i]->text(), fields[i]);
  for (int i = 0; i < 3; ++i) QCOMPARE(f->form->Text1[i]->text(), main[i]);
  const QRgb rgb = f->screen.image.pixel(pointer);
  QCOMPARE(picker->Label2->BackColor(), ColorValueOf(qRed(rgb), qGreen(rgb), qBlue(rgb)));
}

void TestForm2::unreadablePixelChangesNothing() {
  Form2* picker = Open();
  QVERIFY(picker);
  f->screen.pointer = {100, 200};
  picker->Timer1_Timer();
  f->screen.unreadable = true;
  f->screen.pointer = {7, 8};
  picker->Timer1_Timer();
  QCOMPARE(picker->Text1[0]->text(), u"-1"_s);
  QCOMPARE(picker->Text1[4]->text(), u"255"_s);
  QCOMPARE(picker->Label2->BackColor(), 255);
  QCOMPARE(f->form->Text1[0]->text(), u"255"_s);
  QCOMPARE(f->form->Text1[3]->text(), u"FF0000"_s);
}

void TestForm2::typedDecHandsOver() {
  Form2* picker = Open();
  QVERIFY(picker);
  picker->Text1[0]->selectAll();
  QTest::keyClicks(picker->Text1[0], u"65280"_s);
  QCOMPARE(f->form->Text1[1]->text(), u"255"_s);
  QCOMPARE(f->form->Text1[3]->text(), u"00FF00"_s);
}

void TestForm2::grabAndEscape() {
  Form2* picker = Open();
  QVERIFY(picker);
  f->screen.pointer = {100, 200};
  f->screen.held = {113};
  for (int i = 0; i < 5; ++i) picker->Timer1_Timer();
  const QString entry = u"X:100;Y:200;Dec: 255;Hex:FF;R:255;G:0;B:0"_s;
  QCOMPARE(picker->Combo1->count(), 5);
  for (int i = 0; i < 5; ++i) QCOMPARE(picker->Combo1->itemText(i), entry);
  QCOMPARE(picker->Combo1->currentText(), entry);

  // F2 and Esc together keep grabbing; Esc alone closes.
  f->screen.held = {113, 27};
  picker->Timer1_Timer();
  QCOMPARE(picker->Combo1->count(), 6);
  QVERIFY(picker->isVisible());
  f->screen.held = {27};
  f->screen.pointer = {7, 8};
  picker->Timer1_Timer();
  QTRY_VERIFY(Pickers().isEmpty());
  QVERIFY(f->form->isVisible());
  // The main window holds the last colour hovered, grabbed or not.
  QCOMPARE(f->form->Text1[3]->text(), u"0A141E"_s);
}

void TestForm2::magnifier_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<QRect>("grab");
  QTest::newRow("zoom 1") << 1 << QRect(50, 150, 100, 100);
  QTest::newRow("zoom 5") << 5 << QRect(90, 190, 20, 20);
}

void TestForm2::magnifier() {
  QFETCH(int, zoom);
  QFETCH(QRect, grab);
  Form2* picker = Open();
  QVERIFY(picker);
  picker->Slider1->setValue(zoom);
  f->screen.pointer = {100, 200};
  f->screen.grabs.clear();
  picker->Timer1_Timer();
  QCOMPARE(f->screen.grabs, QList<QRect>{grab});  // only the clip, never the whole desktop

  // Each screen pixel is a sharp block of the magnifier: the red pixel covers whole cells.
  const int cell = 100 / grab.width();
  const QPoint red = (QPoint(100, 200) - grab.topLeft()) * cell;
  QCOMPARE(picker->Image1->Point(red), 255);
  QCOMPARE(picker->Image1->Point(red + QPoint(cell - 1, cell - 1)), 255);
  QCOMPARE(picker->Image1->Point(red - QPoint(1, 0)), 0);
  QCOMPARE(picker->Image1->Point(red + QPoint(cell, 0)), 0);
}

void TestForm2::saveGrabList() {
  Form2* picker = Open();
  QVERIFY(picker);
  const QString path = f->dir.filePath(u"grabs.txt"_s);

  f->dialogs.files.enqueue(path);
  picker->Command1_Click();
  QFile empty(path);
  QVERIFY(empty.open(QIODevice::ReadOnly));
  QCOMPARE(empty.readAll(), QByteArray());  // an empty list makes an empty file
  empty.close();

  f->screen.pointer = {100, 200};
  f->screen.held = {113};
  picker->Timer1_Timer();
  f->screen.pointer = {0, 0};
  picker->Timer1_Timer();
  f->dialogs.files.enqueue(path);
  picker->Command1_Click();
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  QCOMPARE(saved,
           "(1) X:100;Y:200;Dec: 255;Hex:FF;R:255;G:0;B:0\r\n"
           "(2) X:0;Y:0;Dec: 0;Hex:0;R:0;G:0;B:0\r\n"_ba);
  file.close();

  // A cancel writes nothing, also after an earlier save; a failed save says so.
  picker->Timer1_Timer();
  picker->Command1_Click();
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), saved);
  f->dialogs.files.enqueue(f->dir.filePath(u"missing/grabs.txt"_s));
  picker->Command1_Click();
  QCOMPARE(f->messageBox.texts.size(), 1);
  QVERIFY(f->messageBox.texts[0].contains(u"missing/grabs.txt"_s));
  QVERIFY(picker->isVisible());
}

void TestForm2::reopeningStartsAfresh() {
  Form2* picker = Open();
  QVERIFY(picker);
  f->screen.held = {113};
  picker->Timer1_Timer();
  picker->Slider1->setValue(3);
  picker->close();
  QTRY_VERIFY(Pickers().isEmpty());
  f->screen.held.clear();

  f->form->DeskColor->trigger();
  Form2* again = Picker();
  QVERIFY(again && again != picker);
  QCOMPARE(again->Combo1->count(), 0);
  QCOMPARE(again->Combo1->currentText(), u"抓取信息"_s);
  QCOMPARE(again->Slider1->value(), 1);
}

void TestForm2::noScreen() {
  Form1Fixture noX;
  FakeScreen* none = nullptr;
  Form1 form(
      Services{noX.tray, noX.layer, noX.messageBox, noX.clipboard, noX.shell, noX.dialogs, none},
      noX.settingsFile);
  form.show();
  form.DeskColor->trigger();
  QCOMPARE(noX.messageBox.texts.size(), 1);
  QVERIFY(Pickers().isEmpty());
  QVERIFY(form.isVisible());
}

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
