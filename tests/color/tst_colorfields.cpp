// The update chain of the colour fields, driven as the user and the program drive it: typed and
// pasted component texts, scroll bar moves, the decimal field, the fill routines. The fields stand
// on a window of their own; their lengths and steps in the main window are tested with it.

#include <QPushButton>
#include <QTest>

#include "ColorFieldsFixture.h"
#include "ColorToString.h"

using namespace Qt::StringLiterals;

class TestColorFields : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { f = std::make_unique<ColorFieldsFixture>(); }
  void cleanup() { f.reset(); }

  void fillRoutines_data();
  void fillRoutines();
  void fillIgnoresNegative();
  void componentText_data();
  void componentText();
  void typedComponentKeyByKey();
  void decimalFieldRefreshesHex_data();
  void decimalFieldRefreshesHex();
  void emptyHexDisablesCommand2();
  void scrollBarDragCountsOnRelease();
  void viewsKeepInStep_data();
  void viewsKeepInStep();

 private:
  CurrentColor& current() { return f->color; }
  const ColorFields::Controls& ui() { return f->controls; }
  // Replaces the whole text as a paste does: one user edit.
  static void paste(TypedLimitEdit* box, const QString& text) {
    box->selectAll();
    box->insert(text);
  }
  std::unique_ptr<ColorFieldsFixture> f;
};

void TestColorFields::fillRoutines_data() {
  QTest::addColumn<bool>("byValue");
  QTest::addColumn<int>("color");
  QTest::addColumn<QStringList>("components");
  QTest::addColumn<QString>("decimal");
  QTest::addColumn<QString>("hex");
  QTest::addColumn<int>("swatch");
  QTest::newRow("code of red") << false << 16711680 << QStringList{u"255"_s, u"0"_s, u"0"_s}
                               << u"16711680"_s << u"FF0000"_s << 255;
  QTest::newRow("value of red") << true << 255 << QStringList{u"255"_s, u"0"_s, u"0"_s}
                                << u"16711680"_s << u"FF0000"_s << 255;
  QTest::newRow("code of blue") << false << 255 << QStringList{u"0"_s, u"0"_s, u"255"_s}
                                << u"000255"_s << u"0000FF"_s << 16711680;
  QTest::newRow("value of blue") << true << 16711680 << QStringList{u"0"_s, u"0"_s, u"255"_s}
                                 << u"000255"_s << u"0000FF"_s << 16711680;
  QTest::newRow("code with all three")
      << false << 0x0A141E << QStringList{u"10"_s, u"20"_s, u"30"_s} << u"660510"_s << u"0A141E"_s
      << 0x1E140A;
  QTest::newRow("white") << true << 16777215 << QStringList{u"255"_s, u"255"_s, u"255"_s}
                         << u"16777215"_s << u"FFFFFF"_s << 16777215;
}

void TestColorFields::fillRoutines() {
  QFETCH(bool, byValue);
  QFETCH(int, color);
  QFETCH(QStringList, components);
  QFETCH(QString, decimal);
  QFETCH(QString, hex);
  QFETCH(int, swatch);
  if (byValue)
    current().fillFromColorValue(ColorValue(color));
  else
    current().fillFromColorCode(ColorCode(color));
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(ui().componentTexts[i]->text(), components[i]);
    QCOMPARE(ui().componentBars[i]->value(), components[i].toInt());
  }
  QCOMPARE(ui().decimalText->text(), decimal);
  QCOMPARE(ui().hexText->text(), hex);
  QCOMPARE(colorValueOf(ui().swatch->fillColor()), ColorValue(swatch));
}

void TestColorFields::fillIgnoresNegative() {
  current().fillFromColorCode(ColorCode(0x102030));
  current().fillFromColorCode(ColorCode::none());
  current().fillFromColorValue(ColorValue::none());
  QCOMPARE(ui().hexText->text(), u"102030"_s);
}

// Each row starts from the colour (100, 100, 100) and changes one component's text at once.
void TestColorFields::componentText_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("position");
  QTest::addColumn<QString>("decimal");  // null: too long to spell out
  QTest::addColumn<QString>("hex");
  QTest::newRow("300 becomes 255")
      << 0 << u"300"_s << u"255"_s << 255 << u"16737380"_s << u"FF6464"_s;
  QTest::newRow("-7 stays and counts")
      << 1 << u"-7"_s << u"-7"_s << 100 << u"6551908"_s << u"63F964"_s;
  QTest::newRow("abc counts as 0") << 2 << u"abc"_s << u"0"_s << 0 << u"6579200"_s << u"646400"_s;
  QTest::newRow("012 loses its zero")
      << 2 << u"012"_s << u"12"_s << 12 << u"6579212"_s << u"64640C"_s;
  QTest::newRow("fraction rounds half to even")
      << 0 << u"2.5"_s << u"2"_s << 2 << u"156772"_s << u"026464"_s;
  QTest::newRow("255.5 holds at the maximum")
      << 0 << u"255.5"_s << u"255"_s << 255 << u"16737380"_s << u"FF6464"_s;
  QTest::newRow("beyond a double")
      << 0 << u"1e999"_s << u"255"_s << 255 << u"16737380"_s << u"FF6464"_s;
  QTest::newRow("far below the 32-bit range")
      << 0 << u"-1e300"_s << u"-1e300"_s << 100 << QString() << u"80000000"_s;
}

void TestColorFields::componentText() {
  QFETCH(int, index);
  QFETCH(QString, text);
  QFETCH(QString, shown);
  QFETCH(int, position);
  QFETCH(QString, decimal);
  QFETCH(QString, hex);
  current().fillFromColorCode(ColorCode(0x646464));
  paste(ui().componentTexts[index], text);
  QCOMPARE(ui().componentTexts[index]->text(), shown);
  QCOMPARE(ui().componentBars[index]->value(), position);

  // A text that leaves its scroll bar alone counts once something recomputes the codes.
  ReleaseScrollBar* other = ui().componentBars[index == 0 ? 1 : 0];
  other->setValue(101);
  other->setValue(100);
  if (!decimal.isNull()) QCOMPARE(ui().decimalText->text(), decimal);
  QCOMPARE(ui().hexText->text(), hex);
}

void TestColorFields::typedComponentKeyByKey() {
  // abc typed where the scroll bar already stands at 0 keeps its text; a lone minus reads as 0.
  current().fillFromColorCode(ColorCode(0));
  paste(ui().componentTexts[0], u"abc"_s);
  QCOMPARE(ui().componentTexts[0]->text(), u"abc"_s);

  current().fillFromColorCode(ColorCode(0x050000));
  ui().componentTexts[0]->clear();
  QCOMPARE(ui().componentTexts[0]->text(),
           u"0"_s);  // emptied: the bar moves to 0 and writes it back
  ui().componentTexts[0]->selectAll();
  QTest::keyClicks(ui().componentTexts[0], u"-7"_s);
  QCOMPARE(ui().componentTexts[0]->text(), u"-7"_s);
  QCOMPARE(ui().componentBars[0]->value(), 0);
}

void TestColorFields::decimalFieldRefreshesHex_data() {
  QTest::addColumn<QString>("decimal");
  QTest::addColumn<QString>("hex");
  QTest::newRow("white") << u"16777215"_s << u"FFFFFF"_s;
  QTest::newRow("above white keeps the old text") << u"16777216"_s << u"0A141E"_s;
  QTest::newRow("negative") << u"-1"_s << u"FFFFFFFF"_s;
  QTest::newRow("no number") << u"abc"_s << u"000000"_s;
  QTest::newRow("huge negative") << u"-1e308"_s << u"80000000"_s;
}

void TestColorFields::decimalFieldRefreshesHex() {
  QFETCH(QString, decimal);
  QFETCH(QString, hex);
  current().fillFromColorCode(ColorCode(0x0A141E));
  paste(ui().decimalText, decimal);
  QCOMPARE(ui().hexText->text(), hex);
  QCOMPARE(ui().componentTexts[0]->text(), u"10"_s);  // the decimal field changes no component
}

void TestColorFields::emptyHexDisablesCommand2() {
  // A code to clear, over a red bar at 0 that the change below leaves where it is.
  current().fillFromColorCode(ColorCode(0x0000FF));
  QCOMPARE(ui().hexText->text(), u"0000FF"_s);
  ui().convertHexButton->setEnabled(true);
  ui().hexText->clear();
  QVERIFY(!ui().convertHexButton->isEnabled());

  // A component change that leaves the codes alone checks it again.
  ui().convertHexButton->setEnabled(true);
  ui().componentTexts[0]->setText(u"abc"_s);
  QCOMPARE(ui().componentBars[0]->value(), 0);
  QVERIFY(!ui().convertHexButton->isEnabled());
}

void TestColorFields::scrollBarDragCountsOnRelease() {
  current().fillFromColorCode(ColorCode(0));
  ReleaseScrollBar* red = ui().componentBars[0];
  red->setSliderDown(true);
  red->setSliderPosition(100);
  QCOMPARE(ui().componentTexts[0]->text(), u"0"_s);  // nothing follows the thumb while dragged
  red->setSliderDown(false);
  QCOMPARE(ui().componentTexts[0]->text(), u"100"_s);
  QCOMPARE(ui().decimalText->text(), u"6553600"_s);
  QCOMPARE(colorValueOf(ui().swatch->fillColor()), ColorValue(100));
}

// A second view of the same colour, on a window of its own, shows every change made in the first
// one or by the program, and what the colour itself holds, texts that are no number included.
void TestColorFields::viewsKeepInStep_data() {
  QTest::addColumn<int>("change");
  QTest::addColumn<QString>("red");  // the red text both views show afterwards
  QTest::newRow("non-number typed") << 0 << u"abc"_s;
  QTest::newRow("leading zero typed over its own value") << 1 << u"07"_s;
  QTest::newRow("scroll bar moved") << 2 << u"7"_s;
  QTest::newRow("decimal code typed") << 3 << u"7"_s;
  QTest::newRow("hex code typed") << 4 << u"7"_s;
  QTest::newRow("filled by the program") << 5 << u"18"_s;
  QTest::newRow("cleared") << 6 << u"0"_s;
  QTest::newRow("swatch painted alone") << 7 << u"7"_s;
}

void TestColorFields::viewsKeepInStep() {
  QFETCH(int, change);
  QFETCH(QString, red);
  QWidget otherWindow;
  const ColorFields::Controls other = ColorFields::makeControls(otherWindow);
  new ColorFields(current(), other, &otherWindow);
  current().fillFromColorCode(ColorCode(0x070809));
  switch (change) {
    case 0:  // where the red bar stands at 0 already, which the text then leaves alone
      current().fillFromColorCode(ColorCode(0x000809));
      paste(ui().componentTexts[0], u"abc"_s);
      break;
    case 1:
      paste(ui().componentTexts[0], u"07"_s);
      break;
    case 2:
      ui().componentBars[1]->setValue(200);
      break;
    case 3:
      paste(ui().decimalText, u"255"_s);
      break;
    case 4:
      paste(ui().hexText, u"ABC"_s);
      break;
    case 5:
      current().fillFromColorCode(ColorCode(0x123456));
      break;
    case 6:
      current().clear();
      break;
    case 7:
      current().paintSwatch(QColor(1, 2, 3));
      break;
  }
  QCOMPARE(current().componentText(0), red);
  for (const ColorFields::Controls* view : {&ui(), &other}) {
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(view->componentTexts[i]->text(), current().componentText(i));
      QCOMPARE(view->componentBars[i]->value(), current().component(i));
    }
    QCOMPARE(view->decimalText->text(), current().decimalText());
    QCOMPARE(view->hexText->text(), current().hexText());
    QCOMPARE(view->swatch->fillColor(), current().swatchColor());
  }
}

QTEST_MAIN(TestColorFields)
#include "tst_colorfields.moc"
