#include "Form2.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cmath>

#include "ColorFields.h"
#include "ColorText.h"
#include "Dialogs.h"
#include "LeadingNumber.h"
#include "PickerText.h"
#include "Screen.h"
#include "TextFile.h"
#include "Twips.h"
#include "WindowLayer.h"

using namespace Qt::StringLiterals;

Form2::Form2(Screen& screen, ColorFields& mainFields, WindowLayer& layer, DialogRunner& dialogs,
             MessageBox& messageBox)
    : CommonDialog1(dialogs, this),
      m_screen(screen),
      m_mainFields(mainFields),
      m_layer(layer),
      m_messageBox(messageBox) {
  BuildControls();
  connect(Text1[0], &TextBox::changed, this, [this] { Text1_Change(0); });
  connect(Timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
  connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
  m_layer.SetTopmost(*this, true);
}

void Form2::BuildControls() {
  setWindowTitle(u"屏幕取色(F2抓取|ESC退出|ALT+S保存信息为文本)"_s);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(Px(5505), Px(2325));
  QPalette back = palette();
  back.setColor(QPalette::Window, QColor(224, 224, 224));
  setPalette(back);
  setAutoFillBackground(true);

  Frame1 = new QGroupBox(u"即时信息"_s, this);
  Place(Frame1, 135, 135, 2670, 1635);
  const struct {
    const char16_t* caption;
    int left, top, width;
  } fields[] = {
      {u"Dec", 450, 320, 915}, {u"Hex", 1710, 315, 735}, {u"X", 450, 1080, 465},
      {u"Y", 1125, 1080, 465}, {u"R", 450, 675, 465},    {u"G", 1125, 675, 465},
      {u"B ", 1800, 675, 465},
  };
  for (int i = 0; i < 7; ++i) {
    const auto& f = fields[i];
    // The captions sit in the gaps before their fields, which leave room for a small font.
    Label1[i] = new Label(QString::fromUtf16(f.caption), Frame1);
    Place(Label1[i], f.left - 345, f.top, 330, 270);
    Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont caption = Label1[i]->font();
    caption.setPixelSize(11);
    Label1[i]->setFont(caption);
    Text1[i] = new TextBox(Frame1);
    Place(Text1[i], f.left, f.top, f.width, 270);
    Text1[i]->setObjectName(u"Text1(%1)"_s.arg(i));
  }
  Label2 = new Label({}, Frame1);
  Place(Label2, 1710, 1080, 750, 270);
  Label2->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  Image1 = new ImageBox(this);
  Place(Image1, 3060, 225, 1500, 1500);
  Slider1 = new QSlider(Qt::Vertical, this);
  Place(Slider1, 4590, 225, 495, 1545);
  Slider1->setRange(1, 5);
  Slider1->setValue(1);
  Slider1->setInvertedAppearance(true);  // 1X at the top
  Slider1->setTickPosition(QSlider::TicksRight);
  Slider1->setPageStep(1);
  Slider1->setToolTip(u"调整放大倍数"_s);
  const int scaleTops[] = {270, 585, 900, 1215, 1530};
  for (int i = 0; i < 5; ++i) {
    Label4[i] = new Label(u"%1X"_s.arg(i + 1), this);
    Place(Label4[i], 5130, scaleTops[i], 180 + 90, 180);
    Label4[i]->SetBackColor(16777215);
    QFont small = Label4[i]->font();
    small.setPixelSize(10);
    Label4[i]->setFont(small);
  }

  Combo1 = new QComboBox(this);
  Place(Combo1, 135, 1890, 5235, 300);
  Combo1->setEditable(true);
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Combo1->setEditText(u"抓取信息"_s);

  // Below the client area: never seen, reached through its access key Alt+S.
  Command1 = new QPushButton(u"另存为(&S)..."_s, this);
  Place(Command1, 450, 2385, 1365, 285);

  Timer1 = new QTimer(this);
  Timer1->setInterval(0);
}

void Form2::Timer1_Timer() {
  const QPoint at = m_screen.CursorPos();
  Text1[2]->setText(QString::number(at.x()));
  Text1[3]->setText(QString::number(at.y()));

  // One capture of the magnifier's square serves the pixel under the pointer too, which it always
  // holds: a poll costs round trips to the screen, not pixels.
  const QSize screen = m_screen.Size();
  const Clip clip = MagnifierClip(at, Slider1->value(), screen.width(), screen.height());
  const QImage square = m_screen.GrabWindowArea(QRect(clip.origin, QSize(clip.side, clip.side)));
  ColorValue pixel = -1;
  if (!square.isNull() && QRect(QPoint(0, 0), screen).contains(at)) {
    const QRgb rgb = square.pixel(at - clip.origin);
    pixel = ColorValueOf(qRed(rgb), qGreen(rgb), qBlue(rgb));
  }

  if (pixel >= 0) Label2->SetBackColor(pixel);
  Text1[0]->setText(PickerDecText(pixel));
  const double dec = LeadingNumber(Text1[0]->text());
  Text1[1]->setText(PickerHexText(dec));
  ShowPickerColor(RoundHalfEven(dec));

  if (m_screen.IsKeyDown(113)) {
    const QString entry = GrabEntry(at, Text1[0]->text(), Text1[1]->text(), Text1[4]->text(),
                                    Text1[5]->text(), Text1[6]->text());
    Combo1->addItem(entry);
    Combo1->setEditText(entry);
  } else if (m_screen.IsKeyDown(27)) {
    Timer1->stop();
    close();
    return;
  }

  Image1->SetPicture(square);
}

void Form2::ShowPickerColor(std::int32_t n) {
  if (n < 0) return;
  Text1[4]->setText(QString::number(n % 256));
  Text1[5]->setText(QString::number((n / 256) % 256));
  Text1[6]->setText(QString::number(n / 65536));
}

void Form2::Text1_Change(int index) {
  if (index == 0)
    m_mainFields.FillRgbFromColorValue(RoundHalfEven(LeadingNumber(Text1[0]->text())));
}

void Form2::Command1_Click() {
  CommonDialog1.Filter = u"文本文件(*.txt)|*.txt"_s;
  CommonDialog1.ShowSave();
  if (CommonDialog1.FileName.isEmpty()) return;
  QStringList entries;
  for (int i = 0; i < Combo1->count(); ++i) entries << Combo1->itemText(i);
  if (!WriteLocaleTextFile(CommonDialog1.FileName, GrabListText(entries)))
    m_messageBox.Show(this, CannotSaveMessage(CommonDialog1.FileName));
}

void Form2::closeEvent(QCloseEvent* event) {
  Timer1->stop();
  m_layer.SetTopmost(*this, false);
  event->accept();
  Q_EMIT unloaded();
}
