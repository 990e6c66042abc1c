// The composition of the main window: every control with its caption, font, colour and place.
// Places are given in twips, 15 to a pixel, as the window was designed.

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <cmath>

#include "app/MainWindow.h"
#include "app/ToolbarButtons.h"
#include "color/ColorForms.h"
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

  m_toolbarArea = new QWidget(client);
  place(m_toolbarArea, 0, 0, 6720, 450);

  m_rgbGroup = new CachedGroupBox(tr("RGB调节"), client);
  place(m_rgbGroup, 135, 630, 4530, 3300);
  m_swatchGroup = new CachedGroupBox(tr("颜色演示"), client);
  place(m_swatchGroup, 4770, 630, 2000, 1725);
  m_toolsGroup = new CachedGroupBox(tr("颜色处理"), client);
  place(m_toolsGroup, 4770, 2430, 1995, 1500);

  const QFont captionFont = songTi(9, true);
  const QFont textFont = songTi(10.5, false);
  const struct {
    const char16_t* caption;
    ColorValue color;
    int labelTop, labelWidth, rowTop;
  } rows[] = {
      // Red and green darkened in their own hue to 4.5:1 on the window's grey, as WCAG AA asks
      // of text.
      {u"Red", colorValueOf(0xC0, 0, 0), 315, 945, 540},
      {u"Green", colorValueOf(0, 0x70, 0), 990, 1065, 1215},
      {u"Blue", ColorValue(0xFF0000), 1665, 1065, 1890},
  };
  static constexpr const char* kBarNames[] = {QT_TRANSLATE_NOOP("MainWindow", "红色滑块"),
                                              QT_TRANSLATE_NOOP("MainWindow", "绿色滑块"),
                                              QT_TRANSLATE_NOOP("MainWindow", "蓝色滑块")};
  static constexpr const char* kTextNames[] = {QT_TRANSLATE_NOOP("MainWindow", "红色"),
                                               QT_TRANSLATE_NOOP("MainWindow", "绿色"),
                                               QT_TRANSLATE_NOOP("MainWindow", "蓝色")};
  for (int i = 0; i < 3; ++i) {
    m_componentCaptions[i] = new QLabel(QString::fromUtf16(rows[i].caption), m_rgbGroup);
    place(m_componentCaptions[i], 150, rows[i].labelTop, rows[i].labelWidth, 315);
    m_componentCaptions[i]->setFont(captionFont);
    QPalette p = m_componentCaptions[i]->palette();
    p.setColor(QPalette::WindowText, toQColor(rows[i].color));
    m_componentCaptions[i]->setPalette(p);

    m_componentBars[i] = new ReleaseScrollBar(m_rgbGroup);
    place(m_componentBars[i], 150, rows[i].rowTop, 3285, 315);
    m_componentBars[i]->setRange(0, 255);
    m_componentBars[i]->setSingleStep(1);
    m_componentBars[i]->setPageStep(5);
    m_componentBars[i]->setValue(1);  // the designed position, before the update chain is connected

    m_componentTexts[i] = new TypedLimitEdit(m_rgbGroup);
    place(m_componentTexts[i], 3690, rows[i].rowTop, 615, 315);
    // Each its own name, not the group's that a screen reader would otherwise give them all.
    m_componentBars[i]->setAccessibleName(tr(kBarNames[i]));
    m_componentTexts[i]->setAccessibleName(tr(kTextNames[i]));
  }

  m_decimalCaption = new QLabel(tr("十  进制颜色代码："), m_rgbGroup);
  place(m_decimalCaption, 135, 2385, 1620, 240);
  m_decimalText = new TypedLimitEdit(m_rgbGroup);
  place(m_decimalText, 1845, 2340, 1050, 315);
  m_decimalText->setTypedLimit(8);
  m_convertDecimalButton = new QPushButton(tr("转换(&D)"), m_rgbGroup);
  place(m_convertDecimalButton, 3105, 2340, 765, 315);

  m_hexCaption = new QLabel(tr("十六进制颜色代码："), m_rgbGroup);
  place(m_hexCaption, 135, 2790, 1650, 240);
  m_hexText = new TypedLimitEdit(m_rgbGroup);
  place(m_hexText, 1845, 2745, 1035, 315);
  m_hexText->setTypedLimit(6);
  m_convertHexButton = new QPushButton(tr("转换(&H)"), m_rgbGroup);
  place(m_convertHexButton, 3105, 2745, 780, 330);
  m_convertDecimalButton->setEnabled(false);
  m_convertHexButton->setEnabled(false);
  m_hexText->setDroppedMark(u'#');  // a pasted web code
  m_decimalText->setAccessibleName(tr("十进制颜色代码"));
  m_hexText->setAccessibleName(tr("十六进制颜色代码"));
  m_convertDecimalButton->setAccessibleName(tr("转换十进制代码"));
  m_convertHexButton->setAccessibleName(tr("转换十六进制代码"));

  for (TypedLimitEdit* box :
       {m_componentTexts[0], m_componentTexts[1], m_componentTexts[2], m_hexText, m_decimalText}) {
    box->setFont(textFont);
    QPalette p = box->palette();
    p.setColor(QPalette::Text, toQColor(ColorValue(0xFF0000)));
    box->setPalette(p);
  }

  m_swatch = new SwatchLabel({}, m_swatchGroup);
  place(m_swatch, 75, 270, 1815, 1275);
  m_swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  m_invertCheck = new ThreeValueCheckBox(tr("反转效果"), m_toolsGroup);
  place(m_invertCheck, 225, 315, 1050, 330);
  m_invertedSwatch = new SwatchLabel({}, m_toolsGroup);
  place(m_invertedSwatch, 1305, 315, 555, 285);
  m_invertedSwatch->setFillColor(toQColor(ColorValue(0xE0E0E0)));
  m_greyCaption = new QLabel(tr(" 灰度值："), m_toolsGroup);
  place(m_greyCaption, 135, 765, 810, 180);
  m_greyValue = new QLabel(m_toolsGroup);
  place(m_greyValue, 990, 765, 90, 180);
  m_webSafeColors = new QComboBox(m_toolsGroup);
  place(m_webSafeColors, 225, 1080, 1635, 300);
  m_webSafeColors->setEditable(true);
  m_webSafeColors->setEditText(tr("网页安全色"));
  m_webSafeColors->setAccessibleName(tr("网页安全色"));
  m_webSafeColors->lineEdit()->setAccessibleName(tr("网页安全色"));

  buildToolbars();

  // The tab order follows the layout: the toolbar, each component's bar and field, the codes
  // with their buttons, then the colour tools.
  QList<QWidget*> order;
  for (QToolBar* bar : m_toolbars)
    for (QAction* button : bar->actions()) order << bar->widgetForAction(button);
  for (int i = 0; i < 3; ++i) order << m_componentBars[i] << m_componentTexts[i];
  order << m_decimalText << m_convertDecimalButton << m_hexText << m_convertHexButton
        << m_invertCheck << m_webSafeColors;
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  // Names for tests and accessibility tools.
  const auto name = [](QObject* o, const QString& n) { o->setObjectName(n); };
  const QString components[] = {u"red"_s, u"green"_s, u"blue"_s};
  for (int i = 0; i < 3; ++i) {
    name(m_componentCaptions[i], components[i] + u"Caption"_s);
    name(m_componentBars[i], components[i] + u"Bar"_s);
    name(m_componentTexts[i], components[i] + u"Text"_s);
  }
  for (int i = 0; i < 3; ++i) name(m_toolbars[i], u"toolbar%1"_s.arg(i));
  for (auto [widget, text] : std::initializer_list<std::pair<QObject*, const char16_t*>>{
           {m_toolbarArea, u"toolbarArea"},
           {m_rgbGroup, u"rgbGroup"},
           {m_swatchGroup, u"swatchGroup"},
           {m_toolsGroup, u"toolsGroup"},
           {m_decimalCaption, u"decimalCaption"},
           {m_decimalText, u"decimalText"},
           {m_hexCaption, u"hexCaption"},
           {m_hexText, u"hexText"},
           {m_convertDecimalButton, u"convertDecimalButton"},
           {m_convertHexButton, u"convertHexButton"},
           {m_swatch, u"swatch"},
           {m_invertCheck, u"invertCheck"},
           {m_invertedSwatch, u"invertedSwatch"},
           {m_greyCaption, u"greyCaption"},
           {m_greyValue, u"greyValue"},
           {m_webSafeColors, u"webSafeColors"}})
    name(widget, QString::fromUtf16(text));
}

void MainWindow::buildToolbars() {
  const struct { int left, width; } bands[] = {{30, 1275}, {1470, 2415}, {3915, 1395}};
  for (int i = 0; i < 3; ++i) {
    m_toolbars[i] = new QToolBar(m_toolbarArea);
    m_toolbars[i]->setMovable(false);
    m_toolbars[i]->setFloatable(false);
    m_toolbars[i]->setIconSize(QSize(16, 16));
    m_toolbars[i]->setContentsMargins(0, 0, 0, 0);
    m_toolbars[i]->layout()->setSpacing(0);
    place(m_toolbars[i], bands[i].left, 30, bands[i].width, 390);
  }
  for (const ToolbarButton& b : toolbarButtons()) {
    auto* button =
        new QAction(QIcon(u":/icons/toolbar/%1.png"_s.arg(b.picture, 2, 10, QChar(u'0'))),
                    QString(), m_toolbars[b.band]);
    button->setObjectName(QString::fromUtf16(b.key));
    button->setToolTip(tr(b.tooltip));
    m_toolbars[b.band]->addAction(button);
    QWidget* shown = m_toolbars[b.band]->widgetForAction(button);
    shown->setFocusPolicy(Qt::TabFocus);
    shown->setAccessibleName(tr(b.tooltip));  // a picture alone names nothing
  }
  // The style's button size decides; a band never hides a button behind an overflow arrow.
  for (QToolBar* bar : m_toolbars)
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

  m_editMenu = menuBar()->addMenu(tr("编辑(&A)"));
  m_editMenu->setObjectName(u"editMenu"_s);
  menu(m_editMenu, m_copyMenu, "copyMenu", tr("复制"));
  item(m_copyMenu, m_copyWebHex, "copyWebHex", tr("网页数据(#)"), Qt::CTRL | Qt::Key_B);
  item(m_copyMenu, m_copyPlainHex, "copyPlainHex", tr("普通数据"), Qt::CTRL | Qt::Key_N);
  m_copyMenu->addSeparator();
  // The forms designers and developers paste; each caption shows its form.
  for (const ColorForm& form : colorForms()) {
    if (!form.menuItem) continue;
    QAction* action = nullptr;
    item(m_copyMenu, action, form.menuItem, tr(form.menuCaption), {});
    m_copyForms.emplace_back(action, form.text);
  }
  item(m_copyMenu, m_copyTemplate, "copyTemplate", tr("自定义格式"), {});
  item(m_editMenu, m_pasteColor, "pasteColor", tr("粘贴颜色"), Qt::CTRL | Qt::SHIFT | Qt::Key_V);
  item(m_editMenu, m_saveRecord, "saveRecord", tr("保存"), Qt::CTRL | Qt::Key_S);
  item(m_editMenu, m_clearColor, "clearColor", tr("清除"), Qt::CTRL | Qt::Key_A);

  m_toolsMenu = menuBar()->addMenu(tr("功能(&B)"));
  m_toolsMenu->setObjectName(u"toolsMenu"_s);
  item(m_toolsMenu, m_enterDecimal, "enterDecimal", tr("十  →十六进制"), Qt::CTRL | Qt::Key_H);
  item(m_toolsMenu, m_enterHex, "enterHex", tr("十六→十进制"), Qt::CTRL | Qt::Key_D);
  item(m_toolsMenu, m_randomColor, "randomColor", tr("随机取色"), Qt::CTRL | Qt::Key_R);
  item(m_toolsMenu, m_pickFromScreen, "pickFromScreen", tr("屏幕取色"), Qt::CTRL | Qt::Key_E);
  item(m_toolsMenu, m_pickFromPicture, "pickFromPicture", tr("图片取色"), Qt::CTRL | Qt::Key_P);
  item(m_toolsMenu, m_colorDialog, "colorDialog", tr("颜色对话框"), Qt::CTRL | Qt::Key_W);
  item(m_toolsMenu, m_showColorWindow, "showColorWindow", tr("颜色信息"), Qt::CTRL | Qt::Key_I);

  m_settingsMenu = menuBar()->addMenu(tr("设置(&C)"));
  m_settingsMenu->setObjectName(u"settingsMenu"_s);
  item(m_settingsMenu, m_alwaysOnTop, "alwaysOnTop", tr("屏幕最上层"), Qt::CTRL | Qt::Key_T);
  m_alwaysOnTop->setCheckable(true);
  item(m_settingsMenu, m_editCopyTemplate, "editCopyTemplate", tr("自定义复制格式..."), {});
  menu(m_settingsMenu, m_sampleMenu, "sampleMenu", tr("取色范围"));
  auto* samples = new QActionGroup(m_sampleMenu);  // exclusive
  static constexpr struct {
    const char* name;
    const char* caption;
    int size;
  } kSamples[] = {{"sample1", QT_TRANSLATE_NOOP("MainWindow", "单个像素"), 1},
                  {"sample3", QT_TRANSLATE_NOOP("MainWindow", "3×3 平均"), 3},
                  {"sample5", QT_TRANSLATE_NOOP("MainWindow", "5×5 平均"), 5},
                  {"sample9", QT_TRANSLATE_NOOP("MainWindow", "9×9 平均"), 9}};
  for (const auto& sample : kSamples) {
    QAction* action = nullptr;
    item(m_sampleMenu, action, sample.name, tr(sample.caption), {});
    action->setCheckable(true);
    action->setChecked(sample.size == 1);
    samples->addAction(action);
    m_sampleItems.emplace_back(action, sample.size);
  }

  item(m_settingsMenu, m_stillOnly, "stillOnly", tr("屏幕取色用截图"), {});
  m_stillOnly->setCheckable(true);

  m_helpMenu = menuBar()->addMenu(tr("帮助(&D)"));
  m_helpMenu->setObjectName(u"helpMenu"_s);
  item(m_helpMenu, m_openHelp, "openHelp", tr("帮助 "), Qt::Key_F5);
  item(m_helpMenu, m_showAbout, "showAbout", tr("关于 "), Qt::Key_F6);
  item(m_helpMenu, m_openUpdateNotes, "openUpdateNotes", tr("更新说明"), Qt::Key_F7);
  item(m_helpMenu, m_openSupport, "openSupport", tr("技术支持"), Qt::Key_F8);

  m_trayMenu = new QMenu(u"Popup Menu"_s, this);
  m_trayMenu->setObjectName(u"trayMenu"_s);
  item(m_trayMenu, m_trayRestore, "trayRestore", tr("恢复"), {});
  item(m_trayMenu, m_trayAbout, "trayAbout", tr("关于"), {});
  item(m_trayMenu, m_trayHelp, "trayHelp", tr("帮助"), {});
  item(m_trayMenu, m_traySupport, "traySupport", tr("技术支持"), {});
  item(m_trayMenu, m_trayExit, "trayExit", tr("退出"), {});
}
