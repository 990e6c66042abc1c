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

#include "Form1.h"
#include "Twips.h"

using namespace Qt::StringLiterals;

namespace {

QFont SongTi(double points, bool bold) {
  QFont font;
  // 宋体 where it is installed, else the closest CJK faces a Linux desktop has.
  font.setFamilies({u"SimSun"_s, u"NSimSun"_s, u"Noto Serif CJK SC"_s, u"AR PL UMing CN"_s,
                    u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QColor RgbOf(ColorValue v) {
  return QColor(RedOfValue(v), GreenOfValue(v), BlueOfValue(v));
}

}  // namespace

void Form1::BuildControls() {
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
  back.setColor(QPalette::Window, RgbOf(0xE0E0E0));
  setPalette(back);

  auto* client = new QWidget(this);
  client->setFixedSize(Px(6900), Px(4065));
  setCentralWidget(client);
  // The window keeps its designed size; dragging a border has no lasting effect.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  CoolBar1 = new QWidget(client);
  Place(CoolBar1, 0, 0, 6720, 450);

  Frame1[1] = new QGroupBox(u"RGB调节"_s, client);
  Place(Frame1[1], 135, 630, 4530, 3300);
  Frame1[0] = new QGroupBox(u"颜色演示"_s, client);
  Place(Frame1[0], 4770, 630, 2000, 1725);
  Frame2 = new QGroupBox(u"颜色处理"_s, client);
  Place(Frame2, 4770, 2430, 1995, 1500);

  const QFont captionFont = SongTi(9, true);
  const QFont textFont = SongTi(10.5, false);
  const struct {
    const char16_t* caption;
    ColorValue color;
    int labelTop, labelWidth, rowTop;
  } rows[] = {
      {u"Red", 0x0000FF, 315, 945, 540},
      {u"Green", 0x00C000, 990, 1065, 1215},
      {u"Blue", 0xFF0000, 1665, 1065, 1890},
  };
  for (int i = 0; i < 3; ++i) {
    Label2[i] = new Label(QString::fromUtf16(rows[i].caption), Frame1[1]);
    Place(Label2[i], 150, rows[i].labelTop, rows[i].labelWidth, 315);
    Label2[i]->setFont(captionFont);
    QPalette p = Label2[i]->palette();
    p.setColor(QPalette::WindowText, RgbOf(rows[i].color));
    Label2[i]->setPalette(p);

    Cha[i] = new HScrollBar(Frame1[1]);
    Place(Cha[i], 150, rows[i].rowTop, 3285, 315);
    Cha[i]->setRange(0, 255);
    Cha[i]->setSingleStep(1);
    Cha[i]->setPageStep(5);
    Cha[i]->setValue(1);  // the designed position, before the update chain is connected

    Text1[i] = new TextBox(Frame1[1]);
    Place(Text1[i], 3690, rows[i].rowTop, 615, 315);
  }

  Label2[3] = new Label(u"十  进制颜色代码："_s, Frame1[1]);
  Place(Label2[3], 135, 2385, 1620, 240);
  Text2 = new TextBox(Frame1[1]);
  Place(Text2, 1845, 2340, 1050, 315);
  Text2->SetTypedLimit(8);
  Command1 = new QPushButton(u"转换(&D)"_s, Frame1[1]);
  Place(Command1, 3105, 2340, 765, 315);

  Label2[4] = new Label(u"十六进制颜色代码："_s, Frame1[1]);
  Place(Label2[4], 135, 2790, 1650, 240);
  Text1[3] = new TextBox(Frame1[1]);
  Place(Text1[3], 1845, 2745, 1035, 315);
  Text1[3]->SetTypedLimit(6);
  Command2 = new QPushButton(u"转换(&H)"_s, Frame1[1]);
  Place(Command2, 3105, 2745, 780, 330);
  Command1->setEnabled(false);
  Command2->setEnabled(false);

  for (TextBox* box : {Text1[0], Text1[1], Text1[2], Text1[3], Text2}) {
    box->setFont(textFont);
    QPalette p = box->palette();
    p.setColor(QPalette::Text, RgbOf(0xFF0000));
    box->setPalette(p);
  }

  Label1 = new Label({}, Frame1[0]);
  Place(Label1, 75, 270, 1815, 1275);
  Label1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  Check1 = new CheckBox(u"反转效果"_s, Frame2);
  Place(Check1, 225, 315, 1050, 330);
  Label3 = new Label({}, Frame2);
  Place(Label3, 1305, 315, 555, 285);
  Label3->SetBackColor(0xE0E0E0);
  Label2[5] = new Label(u" 灰度值："_s, Frame2);
  Place(Label2[5], 135, 765, 810, 180);
  Label2[6] = new Label({}, Frame2);
  Place(Label2[6], 990, 765, 90, 180);
  Combo1 = new QComboBox(Frame2);
  Place(Combo1, 225, 1080, 1635, 300);
  Combo1->setEditable(true);
  Combo1->setEditText(u"网页安全色"_s);

  BuildToolbars();

  setTabOrder(Cha[0], Cha[1]);
  setTabOrder(Cha[1], Cha[2]);
  setTabOrder(Cha[2], Text2);
  setTabOrder(Text2, Text1[0]);
  setTabOrder(Text1[0], Text1[1]);
  setTabOrder(Text1[1], Text1[2]);
  setTabOrder(Text1[2], Command1);
  setTabOrder(Command1, Text1[3]);
  setTabOrder(Text1[3], Command2);
  setTabOrder(Command2, Check1);
  QWidget* previous = Check1;
  for (QToolBar* bar : Toolbar1) {
    for (QAction* button : bar->actions()) {
      QWidget* w = bar->widgetForAction(button);
      setTabOrder(previous, w);
      previous = w;
    }
  }
  setTabOrder(previous, Combo1);

  // Names for tests and accessibility tools, as the program's readers know the controls.
  const auto name = [](QObject* o, const QString& n) { o->setObjectName(n); };
  for (int i = 0; i < 4; ++i) name(Text1[i], u"Text1(%1)"_s.arg(i));
  for (int i = 0; i < 3; ++i) name(Cha[i], u"Cha(%1)"_s.arg(i));
  for (int i = 0; i < 7; ++i) name(Label2[i], u"Label2(%1)"_s.arg(i));
  for (int i = 0; i < 2; ++i) name(Frame1[i], u"Frame1(%1)"_s.arg(i));
  for (int i = 0; i < 3; ++i) name(Toolbar1[i], u"Toolbar1(%1)"_s.arg(i));
  name(CoolBar1, u"CoolBar1"_s);
  name(Frame2, u"Frame2"_s);
  name(Text2, u"Text2"_s);
  name(Command1, u"Command1"_s);
  name(Command2, u"Command2"_s);
  name(Label1, u"Label1"_s);
  name(Check1, u"Check1"_s);
  name(Label3, u"Label3"_s);
  name(Combo1, u"Combo1"_s);
}

void Form1::BuildToolbars() {
  const struct { int left, width; } bands[] = {{30, 1275}, {1470, 2415}, {3915, 1395}};
  const struct {
    int toolbar;
    const char16_t* key;
    int picture;
    const char16_t* tooltip;
  } buttons[] = {
      {0, u"ToolSave", 1, u"保存当前的数据"},
      {0, u"ToolCopy", 2, u"复制颜色十六进制代码到剪贴板"},
      {0, u"ToolCls", 3, u"清除文本框中的数据"},
      {1, u"ToolDes", 4, u"十进制转换为十六进制"},
      {1, u"ToolHex", 5, u"十六进制转换为十进制"},
      {1, u"ToolCol", 6, u"从颜色对话框取色"},
      {1, u"ToolPic", 7, u"从图片中取色"},
      {1, u"ToolScr", 8, u"从屏幕取色"},
      {1, u"ToolRand", 14, u"随机产生一组RGB"},
      {2, u"ToolHelp", 9, u"帮助文件"},
      {2, u"ToolNew", 10, u"更新内容"},
      {2, u"ToolAbout", 11, u"关于我们"},
      {2, u"ToolSup", 13, u"技术支持"},
  };
  for (int i = 0; i < 3; ++i) {
    Toolbar1[i] = new QToolBar(CoolBar1);
    Toolbar1[i]->setMovable(false);
    Toolbar1[i]->setFloatable(false);
    Toolbar1[i]->setIconSize(QSize(16, 16));
    Toolbar1[i]->setContentsMargins(0, 0, 0, 0);
    Toolbar1[i]->layout()->setSpacing(0);
    Place(Toolbar1[i], bands[i].left, 30, bands[i].width, 390);
    connect(Toolbar1[i], &QToolBar::actionTriggered, this,
            [this](QAction* button) { Toolbar1_ButtonClick(button->objectName()); });
  }
  for (const auto& b : buttons) {
    auto* button =
        new QAction(QIcon(u":/icons/toolbar/%1.png"_s.arg(b.picture, 2, 10, QChar(u'0'))),
                    QString(), Toolbar1[b.toolbar]);
    button->setObjectName(QString::fromUtf16(b.key));
    button->setToolTip(QString::fromUtf16(b.tooltip));
    Toolbar1[b.toolbar]->addAction(button);
    Toolbar1[b.toolbar]->widgetForAction(button)->setFocusPolicy(Qt::TabFocus);
  }
  // The style's button size decides; a band never hides a button behind an overflow arrow.
  for (QToolBar* bar : Toolbar1)
    bar->resize(std::max(bar->width(), bar->sizeHint().width()), bar->height());
}

void Form1::BuildMenus() {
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

  Editer = menuBar()->addMenu(u"编辑(&A)"_s);
  Editer->setObjectName(u"Editer"_s);
  menu(Editer, CopyText, "CopyText", u"复制"_s);
  item(CopyText, WebData, "WebData", u"网页数据(#)"_s, Qt::CTRL | Qt::Key_B);
  item(CopyText, NorData, "NorData", u"普通数据"_s, Qt::CTRL | Qt::Key_N);
  item(Editer, saveinfo, "saveinfo", u"保存"_s, Qt::CTRL | Qt::Key_S);
  item(Editer, Cleaning, "Cleaning", u"清除"_s, Qt::CTRL | Qt::Key_A);

  ALLCANDO = menuBar()->addMenu(u"功能(&B)"_s);
  ALLCANDO->setObjectName(u"ALLCANDO"_s);
  item(ALLCANDO, Other, "Other", u"十  —>十六进制"_s, Qt::CTRL | Qt::Key_H);
  item(ALLCANDO, HexNum, "HexNum", u"十六—>十进制"_s, Qt::CTRL | Qt::Key_D);
  item(ALLCANDO, Rand, "Rand", u"随机取色"_s, Qt::CTRL | Qt::Key_R);
  item(ALLCANDO, DeskColor, "DeskColor", u"屏幕取色"_s, Qt::CTRL | Qt::Key_E);
  item(ALLCANDO, OpenPicture, "OpenPicture", u"图片取色"_s, Qt::CTRL | Qt::Key_P);
  item(ALLCANDO, Color, "Color", u"颜色对话框"_s, Qt::CTRL | Qt::Key_W);

  setting = menuBar()->addMenu(u"设置(&C)"_s);
  setting->setObjectName(u"setting"_s);
  item(setting, TopScreem, "TopScreem", u"屏幕最上层"_s, Qt::CTRL | Qt::Key_T);

  Helpp = menuBar()->addMenu(u"帮助(&D)"_s);
  Helpp->setObjectName(u"Helpp"_s);
  item(Helpp, About, "About", u"帮助 "_s, Qt::Key_F5);
  item(Helpp, Guanyu, "Guanyu", u"关于 "_s, Qt::Key_F6);
  item(Helpp, News, "News", u"更新说明"_s, Qt::Key_F7);
  item(Helpp, Supportting, "Supportting", u"技术支持"_s, Qt::Key_F8);

  TheMenu = new QMenu(u"Popup Menu"_s, this);
  TheMenu->setObjectName(u"TheMenu"_s);
  item(TheMenu, mnuTrayRestore, "mnuTrayRestore", u"恢复"_s, {});
  item(TheMenu, mnuTrayMaximize, "mnuTrayMaximize", u"关于"_s, {});
  item(TheMenu, mnuTrayMinimize, "mnuTrayMinimize", u"帮助"_s, {});
  item(TheMenu, mnuTrayMove, "mnuTrayMove", u"技术支持"_s, {});
  item(TheMenu, mnuTraySize, "mnuTraySize", u"退出"_s, {});
}
