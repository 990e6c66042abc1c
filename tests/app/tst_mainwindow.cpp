// The main window's start-up and close sequences, its menus and toolbar dispatch, the
// always-on-top toggle, minimising into the tray, and the shortcuts over focused fields.

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <functional>

#include "ColorToString.h"
#include "MainWindowFixture.h"
#include "ShownWindows.h"
#include "TestPictures.h"
#include "app/HelpCommands.h"
#include "app/ToolbarButtons.h"
#include "color/Contrast.h"
#include "picture/PicturePicker.h"
#include "platform/files/IniFile.h"
#include "screen/ScreenPicker.h"

using namespace Qt::StringLiterals;

class TestMainWindow : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void firstStart();
  void pasteColour_data();
  void pasteColour();
  void tabOrderFollowsTheLayout();
  void captionsContrastWithTheWindow_data();
  void captionsContrastWithTheWindow();
  void writtenTextsShowFromTheirStart();
  void startRestoresFields_data();
  void startRestoresFields();
  void startRestoresOptions_data();
  void startRestoresOptions();
  void closeWritesSettings();
  void unsavedSettingsAreSaid_data();
  void unsavedSettingsAreSaid();
  void closeRewritesKeysInPlace();
  void topScreemToggles();
  void topWhereNothingStaysOnTop();
  void menusAndShortcuts();
  void copyTemplateIsEditedAndKept();
  void sampleSizeIsChosenAndKept_data();
  void sampleSizeIsChosenAndKept();
  void stillOnlyIsChosenAndKept_data();
  void stillOnlyIsChosenAndKept();
  void toolbarRunsMenuCommands();
  void trayIcon();
  void minimiseHidesIntoTray();
  void minimiseWithoutTrayStaysOnTaskbar();
  void exitFromTray();
  void shortcutsWinOverFocusedField();
  void helpCommands();
  void helpFileLookup_data();
  void helpFileLookup();
  void typedLimitHoldsForTypingOnly();
  void scrollBarKeysMoveTheRightWay();
  void toolsStartAsDesigned();
  void menuItemsReachTheirCommands();
  void screenPickHidesTheMainWindow_data();
  void screenPickHidesTheMainWindow();
  void minimisedForAPickStaysOutOfTheTray();
  void picturePickerOpensBesideIt();
  void pictureDialogCancelledAfterAnEarlierUse();
  void unreadablePictureIsNotStored();
};

void TestMainWindow::firstStart() {
  MainWindowFixture f;
  MainWindow& w = *f.form;
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(f.ui.componentTexts[i]->text(), u"无相关项"_s);
    QCOMPARE(f.ui.componentBars[i]->value(), 0);
  }
  QCOMPARE(f.ui.decimalText->text(), u"000000"_s);
  QCOMPARE(f.ui.hexText->text(), u"000000"_s);
  QCOMPARE(colorValueOf(f.ui.swatch->fillColor()), ColorValue(0));
  QCOMPARE(f.ui.invertCheck->value(), 0);
  QCOMPARE(menuItem(w, u"alwaysOnTop"_s)->text(), u"屏幕最上层"_s);
  QVERIFY(!f.layer.topmost());
  QVERIFY(!f.ui.convertDecimalButton->isEnabled());
  QVERIFY(!f.ui.convertHexButton->isEnabled());
}

void TestMainWindow::pasteColour_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("hex");  // the current colour after the paste; empty: unchanged
  QTest::newRow("#rgb") << u"#0cf"_s << u"00CCFF"_s;
  QTest::newRow("#rrggbb") << u"#00C3EA"_s << u"00C3EA"_s;
  QTest::newRow("rgb(), spaces around") << u"  rgb(0, 195, 234)\n"_s << u"00C3EA"_s;
  QTest::newRow("hsl()") << u"hsl(120 100% 25%)"_s << u"008000"_s;
  QTest::newRow("oklch()") << u"oklch(62.8% 0.2577 29.23)"_s << u"FF0000"_s;
  QTest::newRow("lab()") << u"lab(54.29% 80.8 69.89)"_s << u"FF0000"_s;
  QTest::newRow("a name, any case") << u"RebeccaPurple"_s << u"663399"_s;
  QTest::newRow("empty") << QString() << QString();
  QTest::newRow("a sentence") << u"old clipboard text"_s << QString();
  QTest::newRow("five digits") << u"#12345"_s << QString();
  QTest::newRow("two components") << u"rgb(1 2)"_s << QString();
  QTest::newRow("no such name") << u"teals"_s << QString();
}

// The clipboard's CSS colour becomes the current colour; a text that holds none is said and
// changes nothing.
void TestMainWindow::pasteColour() {
  QFETCH(QString, clipboard);
  QFETCH(QString, hex);
  MainWindowFixture f;
  f.form->currentColor().fillFromColorCode(ColorCode(0x123456));
  f.clipboard.text = clipboard;
  menuItem(*f.form, u"pasteColor"_s)->trigger();
  QCOMPARE(f.ui.hexText->text(), hex.isEmpty() ? u"123456"_s : hex);
  QCOMPARE(f.messageBox.texts.size(), hex.isEmpty() ? 1 : 0);
  if (hex.isEmpty())
    QVERIFY2(f.messageBox.texts[0].startsWith(u"剪贴板中没有颜色"_s),
             qPrintable(f.messageBox.texts[0]));
  else
    QCOMPARE(colorValueOf(f.ui.swatch->fillColor()), f.form->currentColor().value());
}

// Tab walks the window as it is laid out: the toolbar, each component's bar and field, the codes
// with their buttons, the colour tools.
void TestMainWindow::tabOrderFollowsTheLayout() {
  MainWindowFixture f;
  MainWindow& w = *f.form;
  f.ui.convertDecimalButton->setEnabled(true);
  f.ui.convertHexButton->setEnabled(true);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QList<QWidget*> expected;
  for (const ToolbarButton& b : toolbarButtons())
    expected << w.findChild<QToolBar*>(u"toolbar%1"_s.arg(b.band))
                    ->widgetForAction(menuItem(w, QString::fromUtf16(b.key)));
  for (int i = 0; i < 3; ++i) expected << f.ui.componentBars[i] << f.ui.componentTexts[i];
  expected << f.ui.decimalText << f.ui.convertDecimalButton << f.ui.hexText << f.ui.convertHexButton
           << f.ui.invertCheck << f.ui.webSafeColors;
  expected.first()->setFocus(Qt::TabFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), expected.first());
  QList<QWidget*> walked{QApplication::focusWidget()};
  for (qsizetype i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << QApplication::focusWidget();
  }
  const auto names = [](const QList<QWidget*>& widgets) {
    QStringList n;
    for (QWidget* widget : widgets)
      n << (widget ? widget->objectName() + u'/' + widget->accessibleName() : u"none"_s);
    return n;
  };
  QCOMPARE(names(walked), names(expected));
}

void TestMainWindow::captionsContrastWithTheWindow_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("hue");
  QTest::newRow("red") << u"redCaption"_s << 0;
  QTest::newRow("green") << u"greenCaption"_s << 120;
  QTest::newRow("blue") << u"blueCaption"_s << 240;
}

// Each component's caption keeps its hue and reaches WCAG AA's 4.5:1 for text on the window.
void TestMainWindow::captionsContrastWithTheWindow() {
  QFETCH(QString, caption);
  QFETCH(int, hue);
  MainWindowFixture f;
  auto* label = namedChild<QLabel>(*f.form, caption);
  const QColor text = label->palette().color(QPalette::WindowText);
  const QColor back = label->palette().color(label->backgroundRole());
  QCOMPARE(text.hue(), hue);
  const double ratio = contrastRatio(colorValueOf(text), colorValueOf(back));
  QVERIFY2(ratio >= 4.5, qPrintable(u"%1 on %2: %3"_s.arg(text.name(), back.name()).arg(ratio)));
}

void TestMainWindow::writtenTextsShowFromTheirStart() {
  MainWindowFixture f;
  MainWindow& w = *f.form;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // Three characters wide: a field scrolled to its caret shows the start and cuts the end.
  for (TypedLimitEdit* field : f.ui.componentTexts) QCOMPARE(field->cursorPosition(), 0);

  // The field being typed into keeps its caret after what the program wrote there.
  w.currentColor().fillFromColorCode(ColorCode(0xFF0000));
  f.ui.componentTexts[0]->setFocus();
  QTRY_VERIFY(f.ui.componentTexts[0]->hasFocus());
  menuItem(w, u"clearColor"_s)->trigger();
  QCOMPARE(f.ui.componentTexts[0]->text(), u"0"_s);
  QCOMPARE(f.ui.componentTexts[0]->cursorPosition(), 1);
  QTest::keyClick(f.ui.componentTexts[0], Qt::Key_7);
  QCOMPARE(f.ui.componentTexts[0]->text(), u"7"_s);  // "07" read as 7, not "70"
  QCOMPARE(f.ui.hexText->cursorPosition(), 0);
}

void TestMainWindow::startRestoresFields_data() {
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QList<int>>("positions");
  QTest::newRow("leading zero kept in the red field")
      << "[common]\nR=07\nG=128\nB=0\n"_ba << QStringList{u"07"_s, u"128"_s, u"0"_s}
      << QList<int>{7, 128, 0};
  QTest::newRow("black") << "[common]\nR=0\nG=0\nB=0\n"_ba << QStringList{u"0"_s, u"0"_s, u"0"_s}
                         << QList<int>{0, 0, 0};
  QTest::newRow("out of range and words")
      << "[Common]\nr=300\ng=green\nb=-4\n"_ba << QStringList{u"255"_s, u"green"_s, u"-4"_s}
      << QList<int>{255, 0, 0};
  QTest::newRow("section missing")
      << "[other]\nR=9\n"_ba << QStringList{u"无相关项"_s, u"无相关项"_s, u"无相关项"_s}
      << QList<int>{0, 0, 0};
}

void TestMainWindow::startRestoresFields() {
  QFETCH(QByteArray, settings);
  QFETCH(QStringList, texts);
  QFETCH(QList<int>, positions);
  MainWindowFixture f(settings);
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(f.ui.componentTexts[i]->text(), texts[i]);
    QCOMPARE(f.ui.componentBars[i]->value(), positions[i]);
  }
}

void TestMainWindow::startRestoresOptions_data() {
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<int>("check");
  QTest::addColumn<bool>("topmost");
  QTest::newRow("on") << "[common]\nopp=1\nTop=1\n"_ba << 1 << true;
  QTest::newRow("off") << "[common]\nopp=0\nTop=0\n"_ba << 0 << false;
  QTest::newRow("hand-edited upper case key") << "[common]\nTOP=1\n"_ba << 0 << true;
  QTest::newRow("1.0 is not 1") << "[common]\ntop=1.0\n"_ba << 0 << false;
  QTest::newRow("2 is not 1") << "[common]\ntop=2\n"_ba << 0 << false;
  QTest::newRow("half rounds to even, down") << "[common]\nopp=0.5\n"_ba << 0 << false;
  QTest::newRow("half rounds to even, up: greyed") << "[common]\nopp=1.5\n"_ba << 2 << false;
  QTest::newRow("out of range counts as unchecked") << "[common]\nopp=7\n"_ba << 0 << false;
  QTest::newRow("word counts as 0") << "[common]\nopp=yes\n"_ba << 0 << false;
}

void TestMainWindow::startRestoresOptions() {
  QFETCH(QByteArray, settings);
  QFETCH(int, check);
  QFETCH(bool, topmost);
  MainWindowFixture f(settings);
  QCOMPARE(f.ui.invertCheck->value(), check);
  QCOMPARE(f.layer.topmost(), topmost);
  QCOMPARE(menuItem(*f.form, u"alwaysOnTop"_s)->text(), u"屏幕最上层"_s);
  QCOMPARE(menuItem(*f.form, u"alwaysOnTop"_s)->isChecked(), topmost);
}

void TestMainWindow::closeWritesSettings() {
  MainWindowFixture f;
  QSignalSpy closed(f.form.get(), &MainWindow::closed);
  f.ui.componentTexts[1]->setText(u"42"_s);
  f.ui.invertCheck->setValue(1);
  menuItem(*f.form, u"alwaysOnTop"_s)->trigger();
  QVERIFY(f.settingsBytes().isNull());  // nothing is written before the close
  f.form->close();
  QCOMPARE(f.settingsBytes(), "[common]\nR=无相关项\nG=42\nB=无相关项\nopp=1\nTop=1\n"_ba);
  QCOMPARE(closed.count(), 1);
  QCOMPARE(f.tray.calls.last(), u"remove"_s);
}

void TestMainWindow::unsavedSettingsAreSaid_data() {
  QTest::addColumn<bool>("readOnly");  // else a folder stands where the file should be
  QTest::addColumn<bool>("onSignal");
  QTest::addColumn<QString>("reason");
  QTest::newRow("folder, window closed") << false << false << u"这是一个文件夹"_s;
  QTest::newRow("folder, SIGTERM") << false << true << u"这是一个文件夹"_s;
  QTest::newRow("read-only file, window closed") << true << false << u"文件是只读的"_s;
}

void TestMainWindow::unsavedSettingsAreSaid() {
  QFETCH(bool, readOnly);
  QFETCH(bool, onSignal);
  QFETCH(QString, reason);
  if (readOnly && ::geteuid() == 0) QSKIP("permissions do not bind root");
  MainWindowFixture f(readOnly ? "[common]\nR=1\n"_ba : QByteArray());
  if (readOnly)
    QVERIFY(QFile::setPermissions(f.settingsFile, QFileDevice::ReadOwner));
  else
    QVERIFY(QDir().mkdir(f.settingsFile));
  const QByteArray before = f.settingsBytes();
  f.ui.componentTexts[1]->setText(u"42"_s);
  const QString message = u"无法保存设置文件“%1”：%2"_s.arg(f.settingsFile, reason);
  if (onSignal) {
    QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
    f.form->closeOnSignal();
    QVERIFY(f.messageBox.texts.isEmpty());  // nobody at the screen to answer it
  } else {
    f.form->close();
    QCOMPARE(f.messageBox.texts, QStringList{message});
  }
  QCOMPARE(f.settingsBytes(), before);  // the old file stays whole
}

void TestMainWindow::closeRewritesKeysInPlace() {
  MainWindowFixture f("; colours\r\n[COMMON]\r\ntop=1\r\npathing=/home/u/图片/a.jpg\r\nr=1\r\n"_ba);
  menuItem(*f.form, u"alwaysOnTop"_s)->trigger();
  f.form->close();
  QCOMPARE(f.settingsBytes(),
           "; colours\r\n[COMMON]\r\ntop=0\r\npathing=/home/u/图片/a.jpg\r\nr=1\r\nG=无相关项\r\n"
           "B=无相关项\r\nopp=0\r\n"_ba);
}

void TestMainWindow::topScreemToggles() {
  MainWindowFixture f;
  QAction* top = menuItem(*f.form, u"alwaysOnTop"_s);
  QVERIFY(top->isCheckable() && !top->isChecked());
  top->trigger();
  QVERIFY(top->isChecked());
  QCOMPARE(top->text(), u"屏幕最上层"_s);
  top->trigger();
  QVERIFY(!top->isChecked());
  QCOMPARE(f.layer.requests, (QList<bool>{true, false}));
}

// A desktop that keeps no window on top (native Wayland): no check mark, a reason when chosen,
// and the stored choice left for the next desktop that can.
void TestMainWindow::topWhereNothingStaysOnTop() {
  MainWindowFixture f("[common]\nTop=1\n"_ba);
  f.form.reset();
  f.layer.keepsOnTop = false;
  f.layer.requests.clear();
  f.form = std::make_unique<MainWindow>(
      Services{f.tray, f.layer, f.messageBox, f.clipboard, f.shell, f.dialogs, *f.sources},
      f.settingsFile);
  QAction* top = menuItem(*f.form, u"alwaysOnTop"_s);
  QCOMPARE(top->text(), u"屏幕最上层"_s);
  top->trigger();
  QCOMPARE(f.messageBox.texts, QStringList{u"当前桌面无法让窗口保持在屏幕最上层！"_s});
  QVERIFY(!top->isChecked());  // the item's own toggle undone
  QVERIFY(f.layer.requests.isEmpty());
  f.form->close();
  QCOMPARE(findIniValue(f.settingsBytes(), "common", "Top").value_or(""), "1"_ba);
}

void TestMainWindow::menusAndShortcuts() {
  MainWindowFixture f;
  MainWindow& w = *f.form;
  QStringList bar;
  for (QAction* menu : w.menuBar()->actions()) bar << menu->text();
  QCOMPARE(bar, (QStringList{u"编辑(&A)"_s, u"功能(&B)"_s, u"设置(&C)"_s, u"帮助(&D)"_s}));

  const struct {
    QAction* item;
    const char16_t* caption;
    QKeySequence shortcut;
  } items[] = {
      {menuItem(w, u"copyWebHex"_s), u"网页数据(#)", Qt::CTRL | Qt::Key_B},
      {menuItem(w, u"copyPlainHex"_s), u"普通数据", Qt::CTRL | Qt::Key_N},
      {menuItem(w, u"pasteColor"_s), u"粘贴颜色", Qt::CTRL | Qt::SHIFT | Qt::Key_V},
      {menuItem(w, u"saveRecord"_s), u"保存", Qt::CTRL | Qt::Key_S},
      {menuItem(w, u"clearColor"_s), u"清除", Qt::CTRL | Qt::Key_A},
      {menuItem(w, u"enterDecimal"_s), u"十  →十六进制", Qt::CTRL | Qt::Key_H},
      {menuItem(w, u"enterHex"_s), u"十六→十进制", Qt::CTRL | Qt::Key_D},
      {menuItem(w, u"randomColor"_s), u"随机取色", Qt::CTRL | Qt::Key_R},
      {menuItem(w, u"pickFromScreen"_s), u"屏幕取色", Qt::CTRL | Qt::Key_E},
      {menuItem(w, u"pickFromPicture"_s), u"图片取色", Qt::CTRL | Qt::Key_P},
      {menuItem(w, u"colorDialog"_s), u"颜色对话框", Qt::CTRL | Qt::Key_W},
      {menuItem(w, u"showColorWindow"_s), u"颜色信息", Qt::CTRL | Qt::Key_I},
      {menuItem(w, u"alwaysOnTop"_s), u"屏幕最上层", Qt::CTRL | Qt::Key_T},
      {menuItem(w, u"openHelp"_s), u"帮助 ", Qt::Key_F5},
      {menuItem(w, u"showAbout"_s), u"关于 ", Qt::Key_F6},
      {menuItem(w, u"openUpdateNotes"_s), u"更新说明", Qt::Key_F7},
      {menuItem(w, u"openSupport"_s), u"技术支持", Qt::Key_F8},
  };
  for (const auto& i : items) {
    QCOMPARE(i.item->text(), QString::fromUtf16(i.caption));
    QCOMPARE(i.item->shortcut(), i.shortcut);
  }
  // No two items of the menus share a shortcut.
  QList<QKeySequence> shortcuts;
  for (QMenu* menu : w.menuBar()->findChildren<QMenu*>())
    for (const QAction* item : menu->actions())
      if (!item->shortcut().isEmpty()) {
        QVERIFY2(!shortcuts.contains(item->shortcut()), qPrintable(item->objectName()));
        shortcuts << item->shortcut();
      }

  QStringList tray;
  for (QAction* item : f.ui.trayMenu->actions()) tray << item->text();
  QCOMPARE(tray, (QStringList{u"恢复"_s, u"关于"_s, u"帮助"_s, u"技术支持"_s, u"退出"_s}));
  for (QAction* menu : w.menuBar()->actions()) QVERIFY(menu->menu() != f.ui.trayMenu);
}

// The user's own copy form: edited in the settings menu, copied from the copy menu, kept in
// setting.ini once given (and only then), and refused when it could not be read back whole.
void TestMainWindow::copyTemplateIsEditedAndKept() {
  MainWindowFixture f("[common]\nR=18\nG=52\nB=86\ntemplate={r}/{g}/{b}\n"_ba);
  menuItem(*f.form, u"copyTemplate"_s)->trigger();
  QCOMPARE(f.clipboard.text, u"18/52/86"_s);

  f.dialogs.texts.enqueue(QString(200, u'x'));
  f.dialogs.texts.enqueue(u"#{HEX}"_s);
  f.dialogs.texts.enqueue(std::nullopt);  // cancelled: nothing changes
  menuItem(*f.form, u"editCopyTemplate"_s)->trigger();
  QCOMPARE(f.messageBox.texts.last(), u"格式太长，无法保存！"_s);
  for (int i = 0; i < 2; ++i) menuItem(*f.form, u"editCopyTemplate"_s)->trigger();
  QCOMPARE(f.dialogs.textRequests.size(), 3);
  QCOMPARE(f.dialogs.textRequests[0][2], u"{r}/{g}/{b}"_s);  // starts from the one in use
  menuItem(*f.form, u"copyTemplate"_s)->trigger();
  QCOMPARE(f.clipboard.text, u"#123456"_s);
  f.form->close();
  QCOMPARE(f.settingsBytes(), "[common]\nR=18\nG=52\nB=86\ntemplate=#{HEX}\nopp=0\nTop=0\n"_ba);

  // Without a template of the user's, the form is the components, and the file gains no key.
  MainWindowFixture fresh("[common]\nR=1\nG=2\nB=3\n"_ba);
  menuItem(*fresh.form, u"copyTemplate"_s)->trigger();
  QCOMPARE(fresh.clipboard.text, u"1, 2, 3"_s);
  fresh.form->close();
  QCOMPARE(fresh.settingsBytes(), "[common]\nR=1\nG=2\nB=3\nopp=0\nTop=0\n"_ba);
}

void TestMainWindow::sampleSizeIsChosenAndKept_data() {
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<QString>("chosen");   // the item triggered, if any
  QTest::addColumn<int>("size");         // what the picker then averages
  QTest::addColumn<QByteArray>("kept");  // the key in the file after the close; none: null
  QTest::newRow("missing") << "[common]\nR=1\n"_ba << QString() << 1 << QByteArray();
  QTest::newRow("3") << "[common]\nsample=3\n"_ba << QString() << 3 << "3"_ba;
  QTest::newRow("9") << "[common]\nsample=9\n"_ba << QString() << 9 << "9"_ba;
  QTest::newRow("7 is no size") << "[common]\nsample=7\n"_ba << QString() << 1 << "7"_ba;
  QTest::newRow("abc is no size") << "[common]\nsample=abc\n"_ba << QString() << 1 << "abc"_ba;
  QTest::newRow("chosen") << "[common]\nR=1\n"_ba << u"sample5"_s << 5 << "5"_ba;
  QTest::newRow("chosen over a wrong one")
      << "[common]\nsample=abc\n"_ba << u"sample9"_s << 9 << "9"_ba;
  QTest::newRow("one pixel chosen") << "[common]\nsample=3\n"_ba << u"sample1"_s << 1 << "1"_ba;
}

// The picker's sample in the settings menu: one checked item of four, read from setting.ini,
// handed to the next pick, and written only once chosen.
void TestMainWindow::sampleSizeIsChosenAndKept() {
  QFETCH(QByteArray, settings);
  QFETCH(QString, chosen);
  QFETCH(int, size);
  QFETCH(QByteArray, kept);
  MainWindowFixture f(settings);
  const QStringList names = {u"sample1"_s, u"sample3"_s, u"sample5"_s, u"sample9"_s};
  QStringList captions;
  for (const QString& name : names) captions << menuItem(*f.form, name)->text();
  QCOMPARE(captions, (QStringList{u"单个像素"_s, u"3×3 平均"_s, u"5×5 平均"_s, u"9×9 平均"_s}));
  QCOMPARE(menuItem(*f.form, names[0])->parent()->objectName(), u"sampleMenu"_s);
  if (!chosen.isEmpty()) menuItem(*f.form, chosen)->trigger();
  QStringList checked;
  for (const QString& name : names)
    if (menuItem(*f.form, name)->isChecked()) checked << name;
  QCOMPARE(checked, QStringList{u"sample%1"_s.arg(size)});

  // One bright pixel in black: its blue over the count of the square's pixels.
  f.screen.pointer = {50, 50};
  f.screen.image.setPixel(f.screen.pointer, qRgb(0, 0, 255));
  menuItem(*f.form, u"pickFromScreen"_s)->trigger();
  QCOMPARE(shownWindows<ScreenPicker>().size(), 1);
  ScreenPicker* picker = shownWindows<ScreenPicker>()[0];
  picker->poll();
  QCOMPARE(ScreenPickerControls(*picker).blueText->text(),
           QString::number(qRound(255.0 / (size * size))));
  f.form->close();
  QCOMPARE(findIniValue(f.settingsBytes(), "common", "sample").value_or(QByteArray()), kept);
}

void TestMainWindow::stillOnlyIsChosenAndKept_data() {
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<bool>("streamed");  // the desktop streams the screen
  QTest::addColumn<bool>("toggled");   // the user toggles the item
  QTest::addColumn<bool>("stillOnly");
  QTest::addColumn<QByteArray>("kept");  // the key in the file after the close; none: null
  const QByteArray none = "[common]\nR=1\n"_ba;
  QTest::newRow("X11: no choice") << none << false << false << false << QByteArray();
  QTest::newRow("missing") << none << true << false << false << QByteArray();
  QTest::newRow("kept") << "[common]\nstill=1\n"_ba << true << false << true << "1"_ba;
  QTest::newRow("abc is no") << "[common]\nstill=abc\n"_ba << true << false << false << "abc"_ba;
  QTest::newRow("chosen") << none << true << true << true << "1"_ba;
  QTest::newRow("given up") << "[common]\nstill=1\n"_ba << true << true << false << "0"_ba;
}

// The still rather than the stream, in the settings menu where the desktop streams the screen:
// read from setting.ini, kept by the next pick, and written only once chosen.
void TestMainWindow::stillOnlyIsChosenAndKept() {
  QFETCH(QByteArray, settings);
  QFETCH(bool, streamed);
  QFETCH(bool, toggled);
  QFETCH(bool, stillOnly);
  QFETCH(QByteArray, kept);
  using Desktop = MainWindowFixture::Desktop;
  MainWindowFixture f(settings, streamed ? Desktop::Streamed : Desktop::X11);
  QAction* item = menuItem(*f.form, u"stillOnly"_s);
  QCOMPARE(item->text(), u"屏幕取色用截图"_s);
  QCOMPARE(item->isVisible(), streamed);
  if (toggled) item->trigger();
  QCOMPARE(item->isChecked(), stillOnly);
  if (streamed) {
    menuItem(*f.form, u"pickFromScreen"_s)->trigger();
    QCOMPARE(f.live.openings, stillOnly ? 0 : 1);
    QCOMPARE(f.portal.offerQueries, stillOnly ? 1 : 0);
    if (f.portal.busy()) f.portal.answerFailure(PortalFailure::NoPortal);
    if (f.live.isOpening()) f.live.answerFailure(LiveFailure::NoStream);
    if (f.portal.busy()) f.portal.answerFailure(PortalFailure::NoPortal);
  }
  f.form->close();
  QCOMPARE(findIniValue(f.settingsBytes(), "common", "still").value_or(QByteArray()), kept);
}

void TestMainWindow::toolbarRunsMenuCommands() {
  MainWindowFixture f;
  MainWindow& w = *f.form;
  // Every item of every menu of the menu bar; a button runs exactly its own.
  QList<QAction*> menuItems;
  for (QMenu* menu : w.menuBar()->findChildren<QMenu*>())
    for (QAction* item : menu->actions())
      if (!item->menu()) menuItems << item;

  for (int band = 0; band < 3; ++band) {
    auto* toolbar = w.findChild<QToolBar*>(u"toolbar%1"_s.arg(band));
    QVERIFY(toolbar);
    QStringList keys;
    for (QAction* button : toolbar->actions()) keys << button->objectName();
    QStringList expected;
    for (const ToolbarButton& b : toolbarButtons())
      if (b.band == band) expected << QString::fromUtf16(b.key);
    QCOMPARE(keys, expected);
  }

  for (const ToolbarButton& b : toolbarButtons()) {
    const QString key = QString::fromUtf16(b.key);
    auto* toolbar = w.findChild<QToolBar*>(u"toolbar%1"_s.arg(b.band));
    auto* button = toolbar->findChild<QAction*>(key);
    QVERIFY2(button, qPrintable(key));
    QCOMPARE(button->toolTip(), QString::fromUtf8(b.tooltip));
    QVERIFY(!button->icon().isNull());
    QAction* item = nullptr;
    for (QAction* candidate : menuItems)
      if (candidate->objectName() == QString::fromUtf16(b.menuItem)) item = candidate;
    QVERIFY2(item, qPrintable(key));  // a renamed menu item would leave the button dead
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QAction* m : menuItems) spies << std::make_shared<QSignalSpy>(m, &QAction::triggered);
    QTest::mouseClick(toolbar->widgetForAction(button), Qt::LeftButton);
    for (int m = 0; m < menuItems.size(); ++m)
      QVERIFY2(spies[m]->count() == (menuItems[m] == item ? 1 : 0), qPrintable(key));
  }
}

void TestMainWindow::trayIcon() {
  MainWindowFixture f;
  QCOMPARE(f.tray.calls, (QStringList{u"add"_s, u"tip"_s}));
  QCOMPARE(f.tray.tip, u"欢迎使用Tintora V4.0，右键弹出菜单！"_s);

  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  f.tray.rightClick();
  QTRY_VERIFY(f.ui.trayMenu->isVisible());
  f.ui.trayMenu->close();

  f.form->close();
  f.form->close();  // a second close finds the icon gone and saves nothing twice
  QCOMPARE(f.tray.calls.count(u"remove"_s), 1);
}

void TestMainWindow::minimiseHidesIntoTray() {
  MainWindowFixture f;
  MainWindow& w = *f.form;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const QSize size = w.size();

  f.tray.leftClick();  // shown: nothing happens
  QVERIFY(w.isVisible());
  QCOMPARE(w.shownState(), 0);

  w.showMinimized();
  QTRY_VERIFY(!w.isVisible());
  QCOMPARE(w.shownState(), 1);
  f.tray.leftClick();
  QTRY_VERIFY(w.isVisible());
  QCOMPARE(w.shownState(), 0);
  QCOMPARE(w.size(), size);

  w.showMinimized();
  QTRY_VERIFY(!w.isVisible());
  menuItem(w, u"trayRestore"_s)->trigger();
  QTRY_VERIFY(w.isVisible());
  QCOMPARE(w.shownState(), 0);

  // Hidden into the tray, the window may lose its minimised state to the desktop (mutter through
  // Xwayland does): it is still in the tray, and both ways back bring it.
  for (const bool byMenu : {false, true}) {
    w.showMinimized();
    QTRY_VERIFY(!w.isVisible());
    w.setWindowState(Qt::WindowNoState);
    QVERIFY(w.isHidden());
    if (byMenu)
      menuItem(w, u"trayRestore"_s)->trigger();
    else
      f.tray.leftClick();
    QTRY_VERIFY2(w.isVisible(), byMenu ? "恢复" : "left click");
  }

  w.resize(size * 2);
  QCOMPARE(w.size(), size);  // the window keeps its designed size
}

void TestMainWindow::minimiseWithoutTrayStaysOnTaskbar() {
  MainWindowFixture f;
  f.tray.trayAvailable = false;
  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  f.form->showMinimized();
  QCOMPARE(f.form->shownState(), 1);
  QVERIFY(f.form->isVisible());
}

void TestMainWindow::exitFromTray() {
  MainWindowFixture f;
  QSignalSpy closed(f.form.get(), &MainWindow::closed);
  f.form->show();
  f.form->showMinimized();
  QTRY_VERIFY(!f.form->isVisible());
  f.ui.componentTexts[0]->setText(u"12"_s);
  menuItem(*f.form, u"trayExit"_s)->trigger();
  QCOMPARE(closed.count(), 1);
  QVERIFY(f.settingsBytes().startsWith("[common]\nR=12\n"));
  QCOMPARE(f.tray.calls.count(u"remove"_s), 1);
}

void TestMainWindow::shortcutsWinOverFocusedField() {
  MainWindowFixture f;
  MainWindow& w = *f.form;
  w.show();
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  f.ui.componentTexts[0]->setText(u"200"_s);
  f.ui.componentTexts[0]->setFocus();
  QTRY_VERIFY(f.ui.componentTexts[0]->hasFocus());
  f.ui.componentTexts[0]->end(false);

  QSignalSpy cleaning(menuItem(w, u"clearColor"_s), &QAction::triggered);
  QTest::keyClick(f.ui.componentTexts[0], Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(cleaning.count(), 1);
  QVERIFY(!f.ui.componentTexts[0]->hasSelectedText());

  QSignalSpy topmost(menuItem(w, u"alwaysOnTop"_s), &QAction::triggered);
  QTest::keyClick(f.ui.componentTexts[0], Qt::Key_T, Qt::ControlModifier);
  QCOMPARE(topmost.count(), 1);
}

// Each key and tray item runs its own command: the same outcome, an opened file or a message, as
// the help commands built alike give for that command.
void TestMainWindow::helpCommands() {
  MainWindowFixture f;
  MainWindow& w = *f.form;
  FakeShell shell;
  FakeMessageBox box;
  HelpCommands expected(shell, box, QStringLiteral(TINTORA_HELP_DIR), nullptr);
  const auto outcome = [](const FakeShell& opener, const FakeMessageBox& messages) {
    QStringList said;
    for (const QUrl& file : opener.opened) said << file.toString();
    return said + messages.texts;
  };
  const auto expectedOf = [&](void (HelpCommands::*command)()) {
    shell.opened.clear();
    box.texts.clear();
    (expected.*command)();
    return outcome(shell, box);
  };
  const QStringList help = expectedOf(&HelpCommands::openHelp);
  const QStringList news = expectedOf(&HelpCommands::openUpdateNotes);
  const QStringList support = expectedOf(&HelpCommands::openSupport);
  QVERIFY(news != help && news != support);
  const QString about = u"Tintora\r\n\r\n版本号： 4.0\r\n\r\n"_s;

  w.show();
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  f.ui.componentTexts[0]->setFocus();
  const auto did = [&](const std::function<void()>& command) {
    f.shell.opened.clear();
    f.messageBox.texts.clear();
    command();
    return outcome(f.shell, f.messageBox);
  };
  const auto key = [&](Qt::Key k) {
    return [&, k] { QTest::keyClick(f.ui.componentTexts[0], k); };
  };
  const auto item = [&](const char16_t* name) {
    return [&, name] { menuItem(w, QString::fromUtf16(name))->trigger(); };
  };
  QCOMPARE(did(key(Qt::Key_F5)), help);
  QCOMPARE(did(key(Qt::Key_F7)), news);
  QCOMPARE(did(key(Qt::Key_F8)), support);
  QCOMPARE(did(item(u"trayHelp")), help);
  QCOMPARE(did(item(u"traySupport")), support);
  for (const std::function<void()>& command :
       {std::function<void()>(key(Qt::Key_F6)), std::function<void()>(item(u"trayAbout"))}) {
    const QStringList shown = did(command);
    QCOMPARE(shown.size(), 1);
    const QString& text = shown.first();
    QVERIFY(text.startsWith(about));
    const QStringList lines = text.split(u"\r\n"_s);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.count(QString()), 2);  // one empty line after each of the first two parts
    QVERIFY(!lines.last().isEmpty());
  }
}

// The guides beside the program (a build, a portable copy) come first, then the installed ones;
// never the current folder's. None found is said, with the folders looked in. Support opens the
// guide, whose last part it is.
void TestMainWindow::helpFileLookup_data() {
  QTest::addColumn<QStringList>("beside");
  QTest::addColumn<QStringList>("installed");
  QTest::addColumn<QString>("help");  // "beside/Readme.txt", or "" for a message
  QTest::addColumn<QString>("news");
  const QStringList both{u"Readme.txt"_s, u"new.txt"_s};
  QTest::newRow("beside the program")
      << both << QStringList() << u"beside/Readme.txt"_s << u"beside/new.txt"_s;
  QTest::newRow("installed") << QStringList() << both << u"installed/Readme.txt"_s
                             << u"installed/new.txt"_s;
  QTest::newRow("beside before installed")
      << both << both << u"beside/Readme.txt"_s << u"beside/new.txt"_s;
  QTest::newRow("one of each") << QStringList{u"new.txt"_s} << QStringList{u"Readme.txt"_s}
                               << u"installed/Readme.txt"_s << u"beside/new.txt"_s;
  QTest::newRow("none, a folder of that name")
      << QStringList{u"Readme.txt/"_s} << QStringList() << QString() << QString();
}

void TestMainWindow::helpFileLookup() {
  QFETCH(QStringList, beside);
  QFETCH(QStringList, installed);
  QFETCH(QString, help);
  QFETCH(QString, news);
  QTemporaryDir root;
  QDir folder(root.path());
  for (const auto& [where, names] :
       {std::pair(u"beside"_s, beside), std::pair(u"installed"_s, installed)}) {
    QVERIFY(folder.mkpath(where));
    for (const QString& name : names) {
      if (name.endsWith(u'/')) {
        QVERIFY(folder.mkpath(where + u'/' + name));
        continue;
      }
      QFile file(folder.filePath(where + u'/' + name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
  }
  // The current folder holds both, and counts for nothing.
  for (const char16_t* name : {u"Readme.txt", u"new.txt"}) {
    QFile file(folder.filePath(QString::fromUtf16(name)));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(root.path()));
  FakeShell shell;
  FakeMessageBox box;
  HelpCommands commands(shell, box, folder.filePath(u"installed"_s), nullptr,
                        folder.filePath(u"beside"_s));
  commands.openHelp();
  commands.openUpdateNotes();
  commands.openSupport();
  QDir::setCurrent(previous);

  QList<QUrl> opened;
  for (const QString& file : {help, news, help})
    if (!file.isEmpty()) opened << QUrl::fromLocalFile(folder.filePath(file));
  QCOMPARE(shell.opened, opened);
  const int missing = (help.isEmpty() ? 2 : 0) + (news.isEmpty() ? 1 : 0);
  QCOMPARE(box.texts.size(), missing);
  for (const QString& text : box.texts) {
    QVERIFY2(text.contains(u"找不到"_s), qPrintable(text));
    QVERIFY2(text.contains(folder.filePath(u"beside"_s)) &&
                 text.contains(folder.filePath(u"installed"_s)),
             qPrintable(text));
  }
}

// The code fields as the main window sets them: 8 and 6 typed characters.
void TestMainWindow::typedLimitHoldsForTypingOnly() {
  MainWindowFixture f;
  f.ui.decimalText->clear();
  QTest::keyClicks(f.ui.decimalText, u"123456789"_s);
  QCOMPARE(f.ui.decimalText->text(), u"12345678"_s);
  f.ui.hexText->selectAll();
  f.ui.hexText->insert(u"ABCDEF12"_s);  // a paste
  QCOMPARE(f.ui.hexText->text().size(), 6);
  // A pasted web code fits without its mark; a longer one is cut as any paste.
  for (const auto& [pasted, kept] :
       {std::pair{u"#00C3EA"_s, u"00C3EA"_s}, std::pair{u"#00C3EA99"_s, u"00C3EA"_s}}) {
    f.ui.hexText->selectAll();
    f.ui.hexText->insert(pasted);
    QCOMPARE(f.ui.hexText->text(), kept);
  }

  // The program may set longer texts; the user may shorten them but not grow them.
  f.ui.decimalText->setText(u"-1"_s);
  QCOMPARE(f.ui.hexText->text(), u"FFFFFFFF"_s);
  f.ui.hexText->end(false);
  QTest::keyClick(f.ui.hexText, Qt::Key_Backspace);
  QCOMPARE(f.ui.hexText->text(), u"FFFFFFF"_s);
  QTest::keyClicks(f.ui.hexText, u"AB"_s);
  QCOMPARE(f.ui.hexText->text(), u"FFFFFFF"_s);
}

// The component bars step by 1 and page by 5.
void TestMainWindow::scrollBarKeysMoveTheRightWay() {
  MainWindowFixture f;
  f.form->currentColor().fillFromColorCode(ColorCode(0x640000));
  QTest::keyClick(f.ui.componentBars[0], Qt::Key_Right);
  QCOMPARE(f.ui.componentTexts[0]->text(), u"101"_s);
  QTest::keyClick(f.ui.componentBars[0], Qt::Key_Left);
  QTest::keyClick(f.ui.componentBars[0], Qt::Key_Left);
  QCOMPARE(f.ui.componentTexts[0]->text(), u"99"_s);
  QTest::keyClick(f.ui.componentBars[0], Qt::Key_PageUp);
  QCOMPARE(f.ui.componentTexts[0]->text(), u"94"_s);
}

// The tools as the main window starts them: the web-safe list under its caption, and the inverted
// colour unseen until it is checked.
void TestMainWindow::toolsStartAsDesigned() {
  MainWindowFixture f;
  QCOMPARE(f.ui.webSafeColors->count(), 216);
  QCOMPARE(f.ui.webSafeColors->currentText(), u"网页安全色"_s);
  QCOMPARE(colorValueOf(f.ui.invertedSwatch->fillColor()), colorValueOf(224, 224, 224));
}

// Each menu item runs its own command: a mark of that command's work, absent before, follows.
void TestMainWindow::menuItemsReachTheirCommands() {
  MainWindowFixture f;
  const QString unset = f.ui.componentTexts[0]->text();
  const struct {
    const char16_t* item;
    std::function<bool()> done;
  } commands[] = {
      {u"enterDecimal", [&] { return f.ui.convertDecimalButton->isDefault(); }},
      {u"enterHex", [&] { return f.ui.convertHexButton->isDefault(); }},
      {u"randomColor", [&] { return f.ui.componentTexts[0]->text() != unset; }},
      {u"colorDialog", [&] { return !f.dialogs.colorRequests.isEmpty(); }},
      {u"copyWebHex", [&] { return f.clipboard.text == u"#"_s + f.ui.hexText->text(); }},
      {u"copyPlainHex", [&] { return f.clipboard.text == f.ui.hexText->text(); }},
      {u"saveRecord", [&] { return !f.dialogs.fileRequests.isEmpty(); }},
      {u"clearColor", [&] { return f.ui.decimalText->text().isEmpty(); }},
  };
  for (const auto& command : commands) {
    const QString name = QString::fromUtf16(command.item);
    QVERIFY2(!command.done(), qPrintable(name));
    namedChild<QAction>(*f.form, name)->trigger();
    QVERIFY2(command.done(), qPrintable(name));
  }
}

void TestMainWindow::screenPickHidesTheMainWindow_data() {
  QTest::addColumn<bool>("byEsc");  // else the main window closes during the pick
  QTest::newRow("Esc in the picker") << true;
  QTest::newRow("the main window's close") << false;
}

// The main window stays hidden while the picker polls, and shows again when the picker closes,
// unless it is the main window's close that closed it.
void TestMainWindow::screenPickHidesTheMainWindow() {
  QFETCH(bool, byEsc);
  MainWindowFixture f;
  f.screen.image.setPixel(7, 8, qRgb(10, 20, 30));
  f.screen.pointer = {7, 8};
  f.form->show();
  namedChild<QAction>(*f.form, u"pickFromScreen"_s)->trigger();
  QCOMPARE(shownWindows<ScreenPicker>().size(), 1);
  QVERIFY(!f.form->isVisible());
  const ScreenPickerControls picker(*shownWindows<ScreenPicker>()[0]);
  QVERIFY(picker.pollTimer->isActive());
  QCOMPARE(picker.pollTimer->interval(), 100);
  QCOMPARE(f.layer.requests, QList<bool>{true});
  QTRY_COMPARE(picker.decText->text(), u" 1971210"_s);  // the timer polls by itself

  if (byEsc)
    f.screen.held = {Qt::Key_Escape};
  else
    f.form->close();
  QTRY_VERIFY(shownWindows<ScreenPicker>().isEmpty());
  QCOMPARE(f.form->isVisible(), byEsc);
  QCOMPARE(f.layer.requests, (QList<bool>{true, false}));
  QCOMPARE(f.ui.hexText->text(), u"0A141E"_s);  // the last colour hovered
}

namespace {

QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

QString stripesIn(const QString& path) {
  return writeFile(path, test_pictures::gif(test_pictures::stripes()));
}

// The pickFromPicture item, its file dialog answered with path (empty: cancelled).
void openPicture(MainWindowFixture& f, const QString& path) {
  f.dialogs.files.enqueue(path);
  namedChild<QAction>(*f.form, u"pickFromPicture"_s)->trigger();
}

QString storedPicturePath(const MainWindowFixture& f) {
  return readIniValue(f.settingsFile, u"common", u"pathing", u"无相关项"_s);
}

}  // namespace

// The picture's dialog starts where the last loaded picture lay, and the main window moves to the
// screen's left edge with the picker beside it.
// Where the layer minimises the main window for a pick (KWin), the minimise does not hide it into
// the tray, which would lose its place; the pick's end shows it normally again.
void TestMainWindow::minimisedForAPickStaysOutOfTheTray() {
  MainWindowFixture f;
  f.layer.minimises = true;
  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  namedChild<QAction>(*f.form, u"pickFromScreen"_s)->trigger();
  QCOMPARE(shownWindows<ScreenPicker>().size(), 1);
  QCoreApplication::processEvents();  // where the hide into the tray would come
  QVERIFY(f.form->isMinimized());
  QVERIFY(f.form->isVisible());
  f.screen.held = {Qt::Key_Escape};
  QTRY_VERIFY(shownWindows<ScreenPicker>().isEmpty());
  QVERIFY(f.form->isVisible());
  QCOMPARE(f.form->shownState(), 0);
}

void TestMainWindow::picturePickerOpensBesideIt() {
  MainWindowFixture f;
  QVERIFY(QDir(f.dir.path()).mkdir(u"图片"_s));
  const QString path = stripesIn(f.dir.filePath(u"图片/条纹.gif"_s));
  f.form->show();
  f.form->move(200, 150);
  f.ui.convertDecimalButton->setEnabled(true);
  openPicture(f, path);
  const FileDialogRequest& request = f.dialogs.fileRequests.last();
  QCOMPARE(request.title, u"图片取色"_s);
  QCOMPARE(request.directory, u"无相关项"_s);
  QCOMPARE(request.filters,
           (QStringList{u"JPG图片 (*.JPG)"_s, u"GIF图片 (*.gif)"_s, u"所有图片 (*.*)"_s}));
  QVERIFY(!f.ui.convertDecimalButton->isEnabled());

  QCOMPARE(shownWindows<PicturePicker>().size(), 1);
  const QPointer<PicturePicker> first = shownWindows<PicturePicker>()[0];
  QCOMPARE(f.form->frameGeometry().topLeft(), QPoint(0, 150));
  QCOMPARE(first->frameGeometry().topLeft(), QPoint(467, 150));
  QCOMPARE(storedPicturePath(f), path);

  // The stored path, Chinese folder and all, is where the next dialog starts.
  openPicture(f, path);
  QCOMPARE(f.dialogs.fileRequests.last().directory, path);
  QVERIFY(!first);  // a fresh window for the new picture
  QCOMPARE(shownWindows<PicturePicker>().size(), 1);
}

void TestMainWindow::pictureDialogCancelledAfterAnEarlierUse() {
  MainWindowFixture f;
  f.form->show();
  openPicture(f, stripesIn(f.dir.filePath(u"条纹.gif"_s)));
  QCOMPARE(shownWindows<PicturePicker>().size(), 1);
  PicturePicker* picker = shownWindows<PicturePicker>()[0];
  f.form->move(300, 100);
  f.ui.convertHexButton->setEnabled(true);
  openPicture(f, QString());
  QCOMPARE(f.form->frameGeometry().topLeft(), QPoint(300, 100));
  QCOMPARE(shownWindows<PicturePicker>(), QList<PicturePicker*>{picker});
  QVERIFY(!f.ui.convertHexButton->isEnabled());
  QVERIFY(f.form->picturePath().isEmpty());
}

// A picture that does not load closes its picker and leaves the stored path as it was.
void TestMainWindow::unreadablePictureIsNotStored() {
  MainWindowFixture f;
  f.form->show();
  const QString good = stripesIn(f.dir.filePath(u"条纹.gif"_s));
  openPicture(f, good);
  QCOMPARE(storedPicturePath(f), good);
  const QList<std::pair<QString, QString>> bads = {
      {writeFile(f.dir.filePath(u"notes.jpg"_s), "这不是图片。\n"_ba), u"不是支持的格式！"_s},
      {f.dir.filePath(u"gone.jpg"_s), u"无法读取图片文件！"_s}};
  for (const auto& [bad, message] : bads) {
    f.messageBox.texts.clear();
    openPicture(f, bad);
    QCOMPARE(f.messageBox.texts, QStringList{message});
    QTRY_VERIFY(shownWindows<PicturePicker>().isEmpty());
    QCOMPARE(storedPicturePath(f), good);
    QCOMPARE(f.form->picturePath(), bad);
    QVERIFY(f.form->isVisible());
  }
  f.form->currentColor().fillFromColorCode(ColorCode(0x123456));  // still usable
  QCOMPARE(f.ui.hexText->text(), u"123456"_s);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
