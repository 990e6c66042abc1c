// The composition of the main window: every control with its caption, font, colour and place.
// Places are given in twips, 15 to a pixel, as the window was designed.

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <cmath>

#include "app/MainWindow.h"
#include "app/ToolbarButtons.h"
#include "platform/controls/Twips.h"

using namespace Qt::StringLiterals;

namespace {

QFont songTi(double points, bool bold) {
  QFont font;
  // 宋体 where it is installed, else the closest CJK faces a Linux desktop has.
  font.setFamilies({u"SimSun"_s, u"NSimSun"_s, u"Noto Serif CJK SC"_s, u"AR PL UMing CN"_s,
                    u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace

void MainWindow::buildControls() {
  setWindowTitle(u"Tintora"_s);
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 72, 128})
    icon.addFile(u":/icons/tintora-%1.png"_s.arg(size), QSize(size, size));
  setWindowIcon(icon);
  // A minimise button and no maximise button; X11 window managers honour this only for a
  // customised set of hints.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  QPalette back = palette();
  back.setColor(QPalette::Window, toQColor(ColorValue(0xE0E0E0)));
  setPalette(back);

  auto* client = new QWidget(this);
  client->setFixedSize(px(6900), px(4065));
  setCentralWidget(client);
  // The window keeps its designed size; dragging a border has no lasting effect.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  toolbarArea = new QWidget(client);
  place(toolbarArea, 0, 0, 6720, 450);

  rgbGroup = new CachedGroupBox(u"RGB调节"_s, client);
  place(rgbGroup, 135, 630, 4530, 3300);
  swatchGroup = new CachedGroupBox(u"颜色演示"_s, client);
  place(swatchGroup, 4770, 630, 2000, 1725);
  toolsGroup = new CachedGroupBox(u"颜色处理"_s, client);
  place(toolsGroup, 4770, 2430, 1995, 1500);

  const QFont captionFont = songTi(9, true);
  const QFont textFont = songTi(10.5, false);
  const struct {
    const char16_t* caption;
    ColorValue color;
    int labelTop, labelWidth, rowTop;
  } rows[] = {
      {u"Red", ColorValue(0x0000FF), 315, 945, 540},
      {u"Green", ColorValue(0x00C000), 990, 1065, 1215},
      {u"Blue", ColorValue(0xFF0000), 1665, 1065, 1890},
  };
  for (int i = 0; i < 3; ++i) {
    componentCaptions[i] = new QLabel(QString::fromUtf16(rows[i].caption), rgbGroup);
    place(componentCaptions[i], 150, rows[i].labelTop, rows[i].labelWidth, 315);
    componentCaptions[i]->setFont(captionFont);
    QPalette p = componentCaptions[i]->palette();
    p.setColor(QPalette::WindowText, toQColor(rows[i].color));
    componentCaptions[i]->setPalette(p);

    componentBars[i] = new ReleaseScrollBar(rgbGroup);
    place(componentBars[i], 150, rows[i].rowTop, 3285, 315);
    componentBars[i]->setRange(0, 255);
    componentBars[i]->setSingleStep(1);
    componentBars[i]->setPageStep(5);
    componentBars[i]->setValue(1);  // the designed position, before the update chain is connected

    componentTexts[i] = new TypedLimitEdit(rgbGroup);
    place(componentTexts[i], 3690, rows[i].rowTop, 615, 315);
  }

  decimalCaption = new QLabel(u"十  进制颜色代码："_s, rgbGroup);
  place(decimalCaption, 135, 2385, 1620, 240);
  decimalText = new TypedLimitEdit(rgbGroup);
  place(decimalText, 1845, 2340, 1050, 315);
  decimalText->setTypedLimit(8);
  convertDecimalButton = new QPushButton(u"转换(&D)"_s, rgbGroup);
  place(convertDecimalButton, 3105, 2340, 765, 315);

  hexCaption = new QLabel(u"十六进制颜色代码："_s, rgbGroup);
  place(hexCaption, 135, 2790, 1650, 240);
  hexText = new TypedLimitEdit(rgbGroup);
  place(hexText, 1845, 2745, 1035, 315);
  hexText->setTypedLimit(6);
  convertHexButton = new QPushButton(u"转换(&H)"_s, rgbGroup);
  place(convertHexButton, 3105, 2745, 780, 330);
  convertDecimalButton->setEnabled(false);
  convertHexButton->setEnabled(false);

  for (TypedLimitEdit* box :
       {componentTexts[0], componentTexts[1], componentTexts[2], hexText, decimalText}) {
    box->setFont(textFont);
    QPalette p = box->palette();
    p.setColor(QPalette::Text, toQColor(ColorValue(0xFF0000)));
    box->setPalette(p);
  }

  swatch = new SwatchLabel({}, swatchGroup);
  place(swatch, 75, 270, 1815, 1275);
  swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  invertCheck = new ThreeValueCheckBox(u"反转效果"_s, toolsGroup);
  place(invertCheck, 225, 315, 1050, 330);
  invertedSwatch = new SwatchLabel({}, toolsGroup);
  place(invertedSwatch, 1305, 315, 555, 285);
  invertedSwatch->setFillColor(toQColor(ColorValue(0xE0E0E0)));
  greyCaption = new QLabel(u" 灰度值："_s, toolsGroup);
  place(greyCaption, 135, 765, 810, 180);
  greyValue = new QLabel(toolsGroup);
  place(greyValue, 990, 765, 90, 180);
  webSafeColors = new QComboBox(toolsGroup);
  place(webSafeColors, 225, 1080, 1635, 300);
  webSafeColors->setEditable(true);
  webSafeColors->setEditText(u"网页安全色"_s);

  buildToolbars();

  setTabOrder(componentBars[0], componentBars[1]);
  setTabOrder(componentBars[1], componentBars[2]);
  setTabOrder(componentBars[2], decimalText);
  setTabOrder(decimalText, componentTexts[0]);
  setTabOrder(componentTexts[0], componentTexts[1]);
  setTabOrder(componentTexts[1], componentTexts[2]);
  setTabOrder(componentTexts[2], convertDecimalButton);
  setTabOrder(convertDecimalButton, hexText);
  setTabOrder(hexText, convertHexButton);
  setTabOrder(convertHexButton, invertCheck);
  QWidget* previous = invertCheck;
  for (QToolBar* bar : toolbars) {
    for (QAction* button : bar->actions()) {
      QWidget* w = bar->widgetForAction(button);
      setTabOrder(previous, w);
      previous = w;
    }
  }
  setTabOrder(previous, webSafeColors);

  // Names for tests and accessibility tools.
  const auto name = [](QObject* o, const QString& n) { o->setObjectName(n); };
  const QString components[] = {u"red"_s, u"green"_s, u"blue"_s};
  for (int i = 0; i < 3; ++i) {
    name(componentCaptions[i], components[i] + u"Caption"_s);
    name(componentBars[i], components[i] + u"Bar"_s);
    name(componentTexts[i], components[i] + u"Text"_s);
  }
  for (int i = 0; i < 3; ++i) name(toolbars[i], u"toolbar%1"_s.arg(i));
  for (auto [widget, text] : std::initializer_list<std::pair<QObject*, const char16_t*>>{
           {toolbarArea, u"toolbarArea"},
           {rgbGroup, u"rgbGroup"},
           {swatchGroup, u"swatchGroup"},
           {toolsGroup, u"toolsGroup"},
           {decimalCaption, u"decimalCaption"},
           {decimalText, u"decimalText"},
           {hexCaption, u"hexCaption"},
           {hexText, u"hexText"},
           {convertDecimalButton, u"convertDecimalButton"},
           {convertHexButton, u"convertHexButton"},
           {swatch, u"swatch"},
           {invertCheck, u"invertCheck"},
           {invertedSwatch, u"invertedSwatch"},
           {greyCaption, u"greyCaption"},
           {greyValue, u"greyValue"},
           {webSafeColors, u"webSafeColors"}})
    name(widget, QString::fromUtf16(text));
}

void MainWindow::buildToolbars() {
  const struct { int left, width; } bands[] = {{30, 1275}, {1470, 2415}, {3915, 1395}};
  for (int i = 0; i < 3; ++i) {
    toolbars[i] = new QToolBar(toolbarArea);
    toolbars[i]->setMovable(false);
    toolbars[i]->setFloatable(false);
    toolbars[i]->setIconSize(QSize(16, 16));
    toolbars[i]->setContentsMargins(0, 0, 0, 0);
    toolbars[i]->layout()->setSpacing(0);
    place(toolbars[i], bands[i].left, 30, bands[i].width, 390);
  }
  for (const ToolbarButton& b : toolbarButtons()) {
    auto* button =
        new QAction(QIcon(u":/icons/toolbar/%1.png"_s.arg(b.picture, 2, 10, QChar(u'0'))),
                    QString(), toolbars[b.band]);
    button->setObjectName(QString::fromUtf16(b.key));
    button->setToolTip(QString::fromUtf16(b.tooltip));
    toolbars[b.band]->addAction(button);
    toolbars[b.band]->widgetForAction(button)->setFocusPolicy(Qt::TabFocus);
  }
  // The style's button size decides; a band never hides a button behind an overflow arrow.
  for (QToolBar* bar : toolbars)
    bar->resize(std::max(bar->width(), bar->sizeHint().width()), bar->height());
}

void MainWindow::buildMenus() {
  const auto item = [this](QMenu* menu, QAction*& action, const char* name, const QString& caption,
                           const QKeySequence& shortcut) {
    action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
  };
  const auto menu = [](QMenu* parent, QMenu*& m, const char* name, const QString& caption) {
    m = parent->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
  };

  editMenu = menuBar()->addMenu(u"编辑(&A)"_s);
  editMenu->setObjectName(u"editMenu"_s);
  menu(editMenu, copyMenu, "copyMenu", u"复制"_s);
  item(copyMenu, copyWebHex, "copyWebHex", u"网页数据(#)"_s, Qt::CTRL | Qt::Key_B);
  item(copyMenu, copyPlainHex, "copyPlainHex", u"普通数据"_s, Qt::CTRL | Qt::Key_N);
  item(editMenu, saveRecord, "saveRecord", u"保存"_s, Qt::CTRL | Qt::Key_S);
  item(editMenu, clearColor, "clearColor", u"清除"_s, Qt::CTRL | Qt::Key_A);

  toolsMenu = menuBar()->addMenu(u"功能(&B)"_s);
  toolsMenu->setObjectName(u"toolsMenu"_s);
  item(toolsMenu, enterDecimal, "enterDecimal", u"十  —>十六进制"_s, Qt::CTRL | Qt::Key_H);
  item(toolsMenu, enterHex, "enterHex", u"十六—>十进制"_s, Qt::CTRL | Qt::Key_D);
  item(toolsMenu, randomColor, "randomColor", u"随机取色"_s, Qt::CTRL | Qt::Key_R);
  item(toolsMenu, pickFromScreen, "pickFromScreen", u"屏幕取色"_s, Qt::CTRL | Qt::Key_E);
  item(toolsMenu, pickFromPicture, "pickFromPicture", u"图片取色"_s, Qt::CTRL | Qt::Key_P);
  item(toolsMenu, colorDialog, "colorDialog", u"颜色对话框"_s, Qt::CTRL | Qt::Key_W);

  settingsMenu = menuBar()->addMenu(u"设置(&C)"_s);
  settingsMenu->setObjectName(u"settingsMenu"_s);
  item(settingsMenu, alwaysOnTop, "alwaysOnTop", u"屏幕最上层"_s, Qt::CTRL | Qt::Key_T);

  helpMenu = menuBar()->addMenu(u"帮助(&D)"_s);
  helpMenu->setObjectName(u"helpMenu"_s);
  item(helpMenu, openHelp, "openHelp", u"帮助 "_s, Qt::Key_F5);
  item(helpMenu, showAbout, "showAbout", u"关于 "_s, Qt::Key_F6);
  item(helpMenu, openUpdateNotes, "openUpdateNotes", u"更新说明"_s, Qt::Key_F7);
  item(helpMenu, openSupport, "openSupport", u"技术支持"_s, Qt::Key_F8);

  trayMenu = new QMenu(u"Popup Menu"_s, this);
  trayMenu->setObjectName(u"trayMenu"_s);
  item(trayMenu, trayRestore, "trayRestore", u"恢复"_s, {});
  item(trayMenu, trayAbout, "trayAbout", u"关于"_s, {});
  item(trayMenu, trayHelp, "trayHelp", u"帮助"_s, {});
  item(trayMenu, traySupport, "traySupport", u"技术支持"_s, {});
  item(trayMenu, trayExit, "trayExit", u"退出"_s, {});
}
