// The program's windows under an English locale (the test runs under LANG=en_US.UTF-8): the
// translation that the environment chooses is installed, the main window's menus, items and
// buttons read in English with their shortcuts as in Chinese, messages come in English, the
// help commands open the English files, and setting.ini is written byte for byte as under
// Chinese.

#include <QAccessible>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTranslator>

#include "AccessibleNames.h"
#include "ColorFieldsFixture.h"
#include "FakeDialogs.h"
#include "FakeScreen.h"
#include "FakeWindowLayer.h"
#include "MainWindowFixture.h"
#include "NamedControls.h"
#include "app/ColorWindow.h"
#include "app/CommandLine.h"
#include "app/HelpCommands.h"
#include "app/Language.h"
#include "picture/PicturePicker.h"
#include "records/GrabList.h"
#include "screen/PickerText.h"
#include "screen/ScreenPicker.h"

using namespace Qt::StringLiterals;

class TestEnglish : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase();
  void mainWindowReadsInEnglish_data();
  void mainWindowReadsInEnglish();
  void messagesComeInEnglish_data();
  void messagesComeInEnglish();
  void helpOpensTheEnglishFiles_data();
  void helpOpensTheEnglishFiles();
  void missingHelpIsSaidInEnglish();
  void settingsFileIsTheSame();
  void screenPickerReadsInEnglish();
  void windowsNameEachControl_data();
  void windowsNameEachControl();

 private:
  std::unique_ptr<QTranslator> m_texts;
};

void TestEnglish::initTestCase() {
  QCOMPARE(systemTextLanguage(), TextLanguage::English);
  m_texts = installTexts(systemTextLanguage());
  QVERIFY(m_texts);
}

void TestEnglish::mainWindowReadsInEnglish_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QKeySequence>("shortcut");
  QTest::newRow("editMenu") << u"editMenu"_s << u"&Edit"_s << QKeySequence();
  QTest::newRow("toolsMenu") << u"toolsMenu"_s << u"&Tools"_s << QKeySequence();
  QTest::newRow("settingsMenu") << u"settingsMenu"_s << u"&Settings"_s << QKeySequence();
  QTest::newRow("helpMenu") << u"helpMenu"_s << u"&Help"_s << QKeySequence();
  QTest::newRow("copyWebHex") << u"copyWebHex"_s << u"&Web Code (#)"_s
                              << QKeySequence(Qt::CTRL | Qt::Key_B);
  QTest::newRow("clearColor") << u"clearColor"_s << u"C&lear"_s
                              << QKeySequence(Qt::CTRL | Qt::Key_A);
  QTest::newRow("enterDecimal") << u"enterDecimal"_s << u"&Decimal → Hex"_s
                                << QKeySequence(Qt::CTRL | Qt::Key_H);
  QTest::newRow("pickFromScreen") << u"pickFromScreen"_s << u"Pick from &Screen"_s
                                  << QKeySequence(Qt::CTRL | Qt::Key_E);
  QTest::newRow("alwaysOnTop") << u"alwaysOnTop"_s << u"Always on &Top"_s
                               << QKeySequence(Qt::CTRL | Qt::Key_T);
  QTest::newRow("sample3") << u"sample3"_s << u"3×3 Average"_s << QKeySequence();
  QTest::newRow("openHelp") << u"openHelp"_s << u"&Help"_s << QKeySequence(Qt::Key_F5);
  QTest::newRow("trayExit") << u"trayExit"_s << u"Exit"_s << QKeySequence();
  QTest::newRow("ToolSave tooltip")
      << u"ToolSave"_s << u"Save the current colour"_s << QKeySequence();
  QTest::newRow("convertDecimalButton")
      << u"convertDecimalButton"_s << u"&Convert"_s << QKeySequence();
  QTest::newRow("convertHexButton") << u"convertHexButton"_s << u"Con&vert"_s << QKeySequence();
}

void TestEnglish::mainWindowReadsInEnglish() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  QFETCH(QKeySequence, shortcut);
  MainWindowFixture f;
  QObject* found = f.form->findChild<QObject*>(name);
  QVERIFY2(found, qPrintable(name));
  if (auto* menu = qobject_cast<QMenu*>(found)) {
    QCOMPARE(menu->title(), text);
  } else if (auto* button = qobject_cast<QPushButton*>(found)) {
    QCOMPARE(button->text(), text);
  } else if (auto* action = qobject_cast<QAction*>(found)) {
    // A toolbar button shows its tooltip; a menu item its caption and shortcut.
    if (qobject_cast<QToolBar*>(action->parent()))
      QCOMPARE(action->toolTip(), text);
    else
      QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), shortcut);
  } else {
    QFAIL(qPrintable(name + u" is neither a menu, a button nor an action"_s));
  }
}

void TestEnglish::messagesComeInEnglish_data() {
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("expected");
  {
    MainWindowFixture f;
    menuItem(*f.form, u"enterHex"_s)->trigger();
    f.ui.hexText->setText(u"zz"_s);
    f.ui.convertHexButton->click();
    QTest::newRow("bad hex code")
        << f.messageBox.texts.value(0)
        << u"The input is not valid. Please enter a hex code from 000000 to FFFFFF."_s;
  }
  {
    MainWindowFixture f;
    f.ui.hexText->setText(u"FF0000"_s);
    menuItem(*f.form, u"copyWebHex"_s)->trigger();
    QTest::newRow("copied") << f.messageBox.texts.value(0)
                            << u"#FF0000 has been copied to the clipboard."_s;
  }
  {
    MainWindowFixture f;
    menuItem(*f.form, u"pasteColor"_s)->trigger();
    QTest::newRow("no colour to paste")
        << f.messageBox.texts.value(0)
        << u"The clipboard holds no colour. Copy a CSS colour, such as #00C3EA, rgb(0, 195, 234) "
           u"or teal."_s;
  }
  {
    MainWindowFixture f;
    menuItem(*f.form, u"showAbout"_s)->trigger();
    QTest::newRow("about") << f.messageBox.texts.value(0)
                           << u"Tintora\r\n\r\nVersion 4.0\r\n\r\nCopyright © 2026 the Tintora "
                              u"developers. This program is provided as is, without any "
                              u"warranty."_s;
  }
  QTest::newRow("portal failure") << portalFailureMessage(PortalFailure::Cancelled)
                                  << u"Picking from the screen was cancelled."_s;
  QTest::newRow("grab list filter")
      << grabListFilter()
      << u"Text files|*.txt|GIMP palettes|*.gpl|CSS custom properties|*.css|JSON|*.json"_s;
  // The formats fill their line to 80 columns, a separator hanging over, and go on below.
  QTest::newRow("help's formats")
      << helpText().section(u'\n', 9, 10)
      << u"  --format FORMAT  the form that --pick prints: hex (the default), plain, rgb,\n"
         u"                   hsl, oklch, lab, code, dec"_s;
  QTest::newRow("usage error") << readCommandLine({u"--format"_s}).error
                               << u"tintora: option '--format' requires an argument\n"
                                  u"Try 'tintora --help' for more information.\n"_s;
}

void TestEnglish::messagesComeInEnglish() {
  QFETCH(QString, shown);
  QFETCH(QString, expected);
  QCOMPARE(shown, expected);
}

void TestEnglish::helpOpensTheEnglishFiles_data() {
  QTest::addColumn<QStringList>("present");
  QTest::addColumn<QStringList>("opened");
  QTest::newRow("English files here")
      << QStringList{u"Readme.txt"_s, u"new.txt"_s, u"Readme.en.txt"_s, u"new.en.txt"_s}
      << QStringList{u"Readme.en.txt"_s, u"new.en.txt"_s};
  QTest::newRow("Chinese files alone")
      << QStringList{u"Readme.txt"_s, u"new.txt"_s} << QStringList{u"Readme.txt"_s, u"new.txt"_s};
}

void TestEnglish::helpOpensTheEnglishFiles() {
  QFETCH(QStringList, present);
  QFETCH(QStringList, opened);
  QTemporaryDir beside, installed;
  for (const QString& name : present) {
    QFile file(beside.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  FakeShell shell;
  FakeMessageBox box;
  HelpCommands help(shell, box, installed.path(), nullptr, beside.path());
  help.openHelp();
  help.openUpdateNotes();
  help.openSupport();
  QCOMPARE(shell.opened, (QList<QUrl>{QUrl::fromLocalFile(beside.filePath(opened[0])),
                                      QUrl::fromLocalFile(beside.filePath(opened[1])),
                                      QUrl::fromLocalFile(beside.filePath(opened[0]))}));
}

// None found is said in English, with the English file's name and the folders looked in.
void TestEnglish::missingHelpIsSaidInEnglish() {
  QTemporaryDir beside, installed;
  FakeShell shell;
  FakeMessageBox box;
  HelpCommands help(shell, box, installed.path(), nullptr, beside.path());
  help.openHelp();
  help.openUpdateNotes();
  QVERIFY(shell.opened.isEmpty());
  QCOMPARE(
      box.texts,
      (QStringList{u"The help file Readme.en.txt was not found. These folders were searched:\n"_s +
                       beside.path() + u'\n' + installed.path(),
                   u"The update notes new.en.txt were not found. These folders were searched:\n"_s +
                       beside.path() + u'\n' + installed.path()}));
}

// The same bytes as the Chinese run writes (tst_mainwindow's closeWritesSettings): no English
// text finds its way into the file, the missing values' "无相关项" included, which show as
// "None".
void TestEnglish::settingsFileIsTheSame() {
  MainWindowFixture f;
  // The missing values show in English, whole in their fields.
  for (TypedLimitEdit* field : f.ui.componentTexts) {
    QCOMPARE(field->text(), u"None"_s);
    const int room = field->width() -
                     2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) -
                     4;  // QLineEdit's own margin of 2 each side
    const int needed = field->fontMetrics().horizontalAdvance(field->text());
    QVERIFY2(needed <= room, qPrintable(u"%1 in %2"_s.arg(needed).arg(room)));
  }
  f.ui.componentTexts[1]->setText(u"42"_s);
  f.ui.invertCheck->setValue(1);
  QAction* top = menuItem(*f.form, u"alwaysOnTop"_s);
  top->trigger();
  QCOMPARE(top->text(), u"Always on &Top"_s);
  QVERIFY(top->isChecked());
  f.form->close();
  QCOMPARE(f.settingsBytes(), "[common]\nR=无相关项\nG=42\nB=无相关项\nopp=1\nTop=1\n"_ba);
}

// The picker's title fits its window and says what its keys do; each control has an English
// name of its own for a screen reader.
void TestEnglish::screenPickerReadsInEnglish() {
  FakeScreen screen;
  FakeWindowLayer layer;
  FakeMessageBox box;
  FakeDialogRunner dialogs;
  ColorFieldsFixture main;
  for (const bool once : {false, true}) {
    ScreenPicker picker(screen, main.color, layer, dialogs, box);
    picker.setPickOnce(once);
    picker.show();
    QCOMPARE(picker.windowTitle(), once ? u"Pick from Screen (F2 or Enter picks)"_s
                                        : u"Pick from Screen (F2 grab, Esc close)"_s);
    const QStringList faults = accessibleNameFaults(picker);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
    const ScreenPickerControls c(picker);
    QStringList names;
    for (QWidget* control : QList<QWidget*>{c.decText, c.hexText, c.redText, c.greenText,
                                            c.blueText, c.xText, c.yText, c.zoom})
      names << QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    QCOMPARE(names, (QStringList{u"Decimal code"_s, u"Hex code"_s, u"Red"_s, u"Green"_s, u"Blue"_s,
                                 u"X"_s, u"Y"_s, u"Zoom"_s}));
  }
}

// Every window names each of its controls in its own language, none another's, and reads as a
// window to a screen reader. A window is made under the language of its row.
void TestEnglish::windowsNameEachControl_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<bool>("english");
  QTest::addColumn<QStringList>("names");  // the first controls' names, in the window's order
  QTest::newRow("main window, English") << u"main"_s << true
                                        << QStringList{u"Red slider"_s,
                                                       u"Red"_s,
                                                       u"Decimal code"_s,
                                                       u"Convert decimal code"_s,
                                                       u"Hex code"_s,
                                                       u"Convert hex code"_s,
                                                       u"Save the current colour"_s};
  QTest::newRow("main window, Chinese")
      << u"main"_s << false << QStringList{u"红色滑块"_s,         u"红色"_s,
                                           u"十进制颜色代码"_s,   u"转换十进制代码"_s,
                                           u"十六进制颜色代码"_s, u"转换十六进制代码"_s,
                                           u"保存当前的数据"_s};
  QTest::newRow("colour window, English")
      << u"colour"_s << true << QStringList{u"Web code"_s, u"Copy Web code"_s};
  QTest::newRow("colour window, Chinese")
      << u"colour"_s << false << QStringList{u"网页数据"_s, u"复制网页数据"_s};
  QTest::newRow("picture window, English") << u"picture"_s << true << QStringList{u"Picture"_s};
  QTest::newRow("picture window, Chinese") << u"picture"_s << false << QStringList{u"图片"_s};
  QTest::newRow("picker, English") << u"picker"_s << true << QStringList{u"Decimal code"_s};
  QTest::newRow("picker, Chinese") << u"picker"_s << false << QStringList{u"十进制颜色代码"_s};
}

void TestEnglish::windowsNameEachControl() {
  QFETCH(QString, window);
  QFETCH(bool, english);
  QFETCH(QStringList, names);
  if (!english) QCoreApplication::removeTranslator(m_texts.get());
  const auto restore = qScopeGuard([this] { QCoreApplication::installTranslator(m_texts.get()); });
  MainWindowFixture f;
  FakeWindowLayer layer;
  std::unique_ptr<QWidget> own;
  QWidget* shown = f.form.get();
  QList<QWidget*> controls{f.ui.componentBars[0],
                           f.ui.componentTexts[0],
                           f.ui.decimalText,
                           f.ui.convertDecimalButton,
                           f.ui.hexText,
                           f.ui.convertHexButton,
                           f.form->findChild<QToolBar*>(u"toolbar0"_s)
                               ->widgetForAction(menuItem(*f.form, u"ToolSave"_s))};
  if (window == u"colour") {
    menuItem(*f.form, u"showColorWindow"_s)->trigger();
    shown = f.form->findChild<ColorWindow*>();
    QVERIFY(shown);
    controls = {shown->findChild<QLineEdit*>(), shown->findChild<QPushButton*>()};
    // Its values are read, not written.
    for (QLineEdit* field : shown->findChildren<QLineEdit*>()) {
      const QAccessible::State state = QAccessible::queryAccessibleInterface(field)->state();
      QVERIFY2(state.readOnly && !state.editable, qPrintable(field->accessibleName()));
    }
  } else if (window == u"picture") {
    own = std::make_unique<PicturePicker>(f.form->currentColor(), f.messageBox);
    shown = own.get();
    controls = {shown->findChild<QWidget*>(u"pictureBox"_s)};
  } else if (window == u"picker") {
    own = std::make_unique<ScreenPicker>(f.screen, f.form->currentColor(), layer, f.dialogs,
                                         f.messageBox);
    shown = own.get();
    controls = {ScreenPickerControls(*shown).decText};
  }
  const QAccessible::Role role = QAccessible::queryAccessibleInterface(shown)->role();
  QVERIFY2(role == QAccessible::Window || role == QAccessible::Dialog,
           qPrintable(QString::number(role)));
  const QStringList faults = accessibleNameFaults(*shown);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
  QStringList found;
  for (QWidget* control : controls)
    found << QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
  QCOMPARE(found, names);
}

QTEST_MAIN(TestEnglish)
#include "tst_english.moc"
