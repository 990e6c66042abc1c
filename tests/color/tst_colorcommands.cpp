// The colour commands: the decimal and hexadecimal conversions with their messages, button states
// and default button, and the colour tools (web-safe list, inversion and grey value, random colour,
// colour dialog), on the colour fields' own window.

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include "ColorCommandsFixture.h"
#include "ColorToString.h"

using namespace Qt::StringLiterals;

class TestColorCommands : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { f = std::make_unique<ColorCommandsFixture>(); }
  void cleanup() { f.reset(); }

  void conversions_data();
  void conversions();
  void enterPressesTheDefaultButton();
  void webSafeList_data();
  void webSafeList();
  void webSafeEntriesFitThePopup();
  void inversionAndGreyValue();
  void randomColour();
  void colourDialog();

 private:
  CurrentColor& color() { return f->color; }
  ColorFields& fields() { return *f->fields; }
  const ColorFields::Controls& ui() { return f->controls; }
  const ColorToolControls& tool() { return f->toolControls; }
  QStringList shownComponents() {
    return {ui().componentTexts[0]->text(), ui().componentTexts[1]->text(),
            ui().componentTexts[2]->text()};
  }
  std::unique_ptr<ColorCommandsFixture> f;
};

void TestColorCommands::conversions_data() {
  QTest::addColumn<bool>("hexadecimal");
  QTest::addColumn<int>("current");  // the colour code before the command
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("components");  // empty: unchanged
  QTest::addColumn<QString>("decimal");         // null: unchanged
  QTest::addColumn<QString>("hex");             // null: unchanged
  QTest::addColumn<QString>("message");
  const QStringList same;
  const QString none;
  const QString badDecimal = u"请输入正确的十进制数据（0～16777215）！"_s;
  const QString badHex = u"输入数据有误，请输入 000000～FFFFFF 的十六进制代码！"_s;
  const QString tooLarge = u"此数据已超出十六进制颜色范围（000000～FFFFFF）！"_s;

  QTest::newRow("decimal white") << false << 0 << u"16777215"_s
                                 << QStringList{u"255"_s, u"255"_s, u"255"_s} << u"16777215"_s
                                 << u"FFFFFF"_s << none;
  QTest::newRow("decimal above white")
      << false << 0 << u"16777216"_s << same << none << none << badDecimal;
  QTest::newRow("decimal negative") << false << 0 << u"-1"_s << same << none << none << badDecimal;
  QTest::newRow("decimal word, colour not black")
      << false << 0x102030 << u"abc"_s << QStringList{u"0"_s, u"0"_s, u"0"_s} << u"000000"_s
      << u"000000"_s << none;
  QTest::newRow("decimal word, black already")
      << false << 0 << u"abc"_s << same << u"abc"_s << u"000000"_s << none;
  QTest::newRow("decimal half rounds to even")
      << false << 0 << u"255.5"_s << QStringList{u"0"_s, u"1"_s, u"0"_s} << u"000256"_s
      << u"000100"_s << none;
  QTest::newRow("decimal trailing garbage")
      << false << 0 << u"255abc"_s << QStringList{u"0"_s, u"0"_s, u"255"_s} << u"000255"_s
      << u"0000FF"_s << none;
  QTest::newRow("hex ff, colour not blue")
      << true << 0 << u"ff"_s << QStringList{u"0"_s, u"0"_s, u"255"_s} << u"000255"_s << u"0000FF"_s
      << none;
  QTest::newRow("hex ff, blue already")
      << true << 255 << u"ff"_s << same << u"000255"_s << u"ff"_s << none;
  QTest::newRow("hex with a blank") << true << 0 << u"12 4"_s << same << none << none << badHex;
  QTest::newRow("hex with 0x") << true << 0 << u"0x12"_s << same << none << none << badHex;
  QTest::newRow("hex with #") << true << 0 << u"#123"_s << same << none << none << badHex;
  QTest::newRow("hex of a negative code")
      << true << 0 << u"FFFFFFFF"_s << same << none << none << tooLarge;
  QTest::newRow("hex empty") << true << 0x102030 << QString() << same << none << none << none;
}

void TestColorCommands::conversions() {
  QFETCH(bool, hexadecimal);
  QFETCH(int, current);
  QFETCH(QString, text);
  QFETCH(QStringList, components);
  QFETCH(QString, decimal);
  QFETCH(QString, hex);
  QFETCH(QString, message);

  color().fillFromColorCode(ColorCode(current));
  if (hexadecimal) {
    f->entry->enterHex();
    ui().hexText->setText(text);
  } else {
    f->entry->enterDecimal();
    ui().decimalText->setText(text);
  }
  const QStringList before = shownComponents();
  const QString decimalBefore = ui().decimalText->text();
  const QString hexBefore = ui().hexText->text();

  (hexadecimal ? ui().convertHexButton : ui().convertDecimalButton)->click();

  QCOMPARE(shownComponents(), components.isEmpty() ? before : components);
  QCOMPARE(ui().decimalText->text(), decimal.isNull() ? decimalBefore : decimal);
  QCOMPARE(ui().hexText->text(), hex.isNull() ? hexBefore : hex);
  QCOMPARE(f->messageBox.texts, message.isNull() ? QStringList() : QStringList{message});
  // The armed button stays armed, whatever the outcome; the other stays disabled.
  QCOMPARE(ui().convertDecimalButton->isEnabled(), !hexadecimal);
  QCOMPARE(ui().convertHexButton->isEnabled(), hexadecimal && !ui().hexText->text().isEmpty());
  QVERIFY((hexadecimal ? ui().convertHexButton : ui().convertDecimalButton)->isDefault());
}

void TestColorCommands::enterPressesTheDefaultButton() {
  f->window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f->window));

  QTest::keyClick(ui().decimalText, Qt::Key_Return);  // no default button yet
  QVERIFY(f->messageBox.texts.isEmpty());

  f->entry->enterDecimal();
  QTRY_VERIFY(ui().decimalText->hasFocus());
  ui().decimalText->setText(u"255"_s);
  QTest::keyClick(ui().decimalText, Qt::Key_Return);
  QCOMPARE(ui().componentTexts[2]->text(), u"255"_s);

  ui().decimalText->setText(u"65280"_s);
  QTest::keyClick(ui().componentTexts[0], Qt::Key_Enter, Qt::KeypadModifier);  // from any control
  QCOMPARE(ui().componentTexts[1]->text(), u"255"_s);

  f->entry->enterHex();
  QTRY_VERIFY(ui().hexText->hasFocus());
  QVERIFY(!ui().convertDecimalButton->isEnabled() && ui().convertHexButton->isEnabled());
  ui().hexText->setText(u"ff0000"_s);
  QTest::keyClick(ui().hexText, Qt::Key_Return);
  QCOMPARE(ui().decimalText->text(), u"16711680"_s);

  // A disabled default button does not react.
  fields().disableConvertButtons();
  ui().hexText->setText(u"00ff00"_s);
  QTest::keyClick(ui().hexText, Qt::Key_Return);
  QCOMPARE(ui().decimalText->text(), u"16711680"_s);
}

void TestColorCommands::webSafeList_data() {
  QTest::addColumn<int>("entry");  // the list's entry, or -1 for the typed text
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("components");
  QTest::addColumn<QString>("hex");
  QTest::newRow("000, 000, 051") << 1 << QString() << QStringList{u"000"_s, u"000"_s, u"51"_s}
                                 << u"000033"_s;
  QTest::newRow("000, 051, 102") << 8 << QString() << QStringList{u"000"_s, u"51"_s, u"102"_s}
                                 << u"003366"_s;
  QTest::newRow("255, 255, 255") << 215 << QString() << QStringList{u"255"_s, u"255"_s, u"255"_s}
                                 << u"FFFFFF"_s;
  // Typed: the full-width commas of earlier lists, ASCII ones, spaces, or three characters apiece.
  QTest::newRow("typed full-width")
      << -1 << u"100，200，050"_s << QStringList{u"100"_s, u"200"_s, u"50"_s} << u"64C832"_s;
  QTest::newRow("typed short") << -1 << u" 1,2 , 3 "_s << QStringList{u"1"_s, u"2"_s, u"3"_s}
                               << u"010203"_s;
  QTest::newRow("typed spaces") << -1 << u"255 0 16"_s << QStringList{u"255"_s, u"0"_s, u"16"_s}
                                << u"FF0010"_s;
  QTest::newRow("typed by place") << -1 << u"010x020y030"_s
                                  << QStringList{u"10"_s, u"20"_s, u"30"_s} << u"0A141E"_s;
}

void TestColorCommands::webSafeList() {
  QFETCH(int, entry);
  QFETCH(QString, typed);
  QFETCH(QStringList, components);
  QFETCH(QString, hex);
  QComboBox* list = tool().webSafeColors;
  QCOMPARE(list->count(), 216);
  QCOMPARE(list->currentText(), u"网页安全色"_s);
  // From black: a field whose scroll bar already stands at its value keeps the three digits.
  color().fillFromColorCode(ColorCode(0));
  ui().convertDecimalButton->setEnabled(true);
  if (entry >= 0) {
    list->setCurrentIndex(entry);
    // Its swatch shows the entry's colour.
    const QImage swatch = list->itemIcon(entry).pixmap(12, 12).toImage();
    QCOMPARE(swatch.pixelColor(6, 6).name().mid(1).toUpper(), hex);
  } else {
    list->setEditText(typed);
  }
  Q_EMIT list->activated(std::max(entry, 0));
  QCOMPARE(shownComponents(), components);
  QCOMPARE(ui().hexText->text(), hex);
  QVERIFY(ui().convertDecimalButton->isEnabled());  // the list leaves the buttons alone
}

// Each entry shows whole in the popup, which is wider than the list itself.
void TestColorCommands::webSafeEntriesFitThePopup() {
  QComboBox* list = tool().webSafeColors;
  list->setFixedWidth(60);
  f->window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f->window));
  list->showPopup();
  QAbstractItemView* view = list->view();
  QTRY_VERIFY(view->isVisible());
  const QModelIndex widest = view->model()->index(215, 0);
  const int needed =
      view->fontMetrics().horizontalAdvance(list->itemText(215)) + list->iconSize().width();
  QVERIFY2(view->viewport()->width() >= needed,
           qPrintable(u"%1 < %2"_s.arg(view->viewport()->width()).arg(needed)));
  QVERIFY(widest.isValid());
  list->hidePopup();
}

void TestColorCommands::inversionAndGreyValue() {
  QCOMPARE(colorValueOf(tool().invertedSwatch->fillColor()),
           colorValueOf(224, 224, 224));  // unseen until checked

  color().fillFromColorCode(ColorCode(0xFF0000));
  QTRY_COMPARE(tool().greyValue->text(), u"181.05"_s);
  color().fillFromColorCode(ColorCode(0x00FFFF));
  QTRY_COMPARE(tool().greyValue->text(), u"73.95"_s);
  QCOMPARE(colorValueOf(tool().invertedSwatch->fillColor()), colorValueOf(224, 224, 224));

  tool().invertCheck->setValue(1);
  color().fillFromColorCode(colorCodeOf(10, 20, 30));
  QTRY_COMPARE(tool().greyValue->text(), u"236.8"_s);
  QTRY_COMPARE(colorValueOf(tool().invertedSwatch->fillColor()), colorValueOf(245, 235, 225));

  // Cleared, the box keeps its last colour.
  tool().invertCheck->setValue(0);
  color().fillFromColorCode(ColorCode(0xFFFFFF));
  QTRY_COMPARE(tool().greyValue->text(), u"0"_s);
  QCOMPARE(colorValueOf(tool().invertedSwatch->fillColor()), colorValueOf(245, 235, 225));

  // Texts far outside the range invert to the ends of the box's range.
  tool().invertCheck->setValue(1);
  ui().componentTexts[0]->setText(u"-1e9"_s);
  ui().componentTexts[1]->setText(u"255.6"_s);
  ui().componentTexts[2]->setText(u"abc"_s);
  QTRY_COMPARE(colorValueOf(tool().invertedSwatch->fillColor()), colorValueOf(255, 0, 255));
  QTRY_COMPARE(tool().greyValue->text(), u"9529.88"_s);  // 0.29 × 32767 + 0.6 × -1 + 0.11 × 255

  // The greyed third state shows no inversion.
  tool().invertCheck->setValue(2);
  color().fillFromColorCode(ColorCode(0));
  QTRY_COMPARE(tool().greyValue->text(), u"255"_s);
  QCOMPARE(colorValueOf(tool().invertedSwatch->fillColor()), colorValueOf(255, 0, 255));
}

void TestColorCommands::randomColour() {
  // A colour first, as the main window's start-up leaves one: over empty fields a first random red
  // of 0 moves no bar, and the empty hex text would then rightly disable its button.
  color().fillFromColorCode(ColorCode(0x0000FF));
  ui().convertHexButton->setEnabled(true);
  QSet<QString> colours;
  for (int i = 0; i < 20; ++i) {
    f->tools->randomColor();
    for (const QString& c : shownComponents()) {
      bool number = false;
      const int v = c.toInt(&number);
      QVERIFY2(number && v >= 0 && v <= 255, qPrintable(c));
    }
    colours.insert(ui().hexText->text());
  }
  QVERIFY(colours.size() > 15);
  QVERIFY(ui().convertHexButton->isEnabled());  // the buttons stay as they were
}

void TestColorCommands::colourDialog() {
  color().fillFromColorCode(ColorCode(0x123456));
  f->entry->enterHex();
  f->dialogs.colors.enqueue(std::nullopt);  // cancelled: nothing changes
  f->tools->colorDialog();
  QCOMPARE(f->dialogs.colorRequests.last().first, QColor(0x12, 0x34, 0x56));  // the current one
  QCOMPARE(f->dialogs.colorRequests.last().second, u"Tintora"_s);
  QCOMPARE(shownComponents(), (QStringList{u"18"_s, u"52"_s, u"86"_s}));
  QCOMPARE(ui().hexText->text(), u"123456"_s);
  QCOMPARE(colorValueOf(ui().swatch->fillColor()), colorValueOf(0x12, 0x34, 0x56));
  QVERIFY(ui().convertHexButton->isEnabled());

  f->dialogs.colors.enqueue(QColor(255, 0, 0));
  f->tools->colorDialog();
  QCOMPARE(f->dialogs.colorRequests.last().first, QColor(0x12, 0x34, 0x56));
  QCOMPARE(shownComponents(), (QStringList{u"255"_s, u"0"_s, u"0"_s}));
  QCOMPARE(ui().decimalText->text(), u"16711680"_s);
  QCOMPARE(ui().hexText->text(), u"FF0000"_s);
  QVERIFY(!ui().convertDecimalButton->isEnabled() && !ui().convertHexButton->isEnabled());
  // The next opens at the colour chosen.
  f->dialogs.colors.enqueue(std::nullopt);
  f->tools->colorDialog();
  QCOMPARE(f->dialogs.colorRequests.last().first, QColor(255, 0, 0));
  QCOMPARE(ui().hexText->text(), u"FF0000"_s);
}

QTEST_MAIN(TestColorCommands)
#include "tst_colorcommands.moc"
