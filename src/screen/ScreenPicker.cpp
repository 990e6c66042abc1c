#include "screen/ScreenPicker.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cmath>

#include "color/ColorFields.h"
#include "color/ColorText.h"
#include "color/FieldNumber.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/WindowLayer.h"
#include "platform/controls/Twips.h"
#include "records/RecordFile.h"
#include "screen/PickerText.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPollIntervalMs = 100;

}  // namespace

ScreenPicker::ScreenPicker(Screen& screen, ColorFields& mainFields, WindowLayer& layer,
                           DialogRunner& dialogs, MessageBox& messageBox)
    : windowDialogs(dialogs, this),
      m_screen(screen),
      m_mainFields(mainFields),
      m_layer(layer),
      m_messageBox(messageBox) {
  buildControls();
  connect(decText, &QLineEdit::textChanged, this, &ScreenPicker::decTextChanged);
  connect(pollTimer, &QTimer::timeout, this, &ScreenPicker::poll);
  connect(saveButton, &QPushButton::clicked, this, &ScreenPicker::saveGrabList);
  m_layer.setTopmost(*this, true);
}

void ScreenPicker::buildControls() {
  setWindowTitle(u"屏幕取色(F2抓取|ESC退出|ALT+S保存信息为文本)"_s);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(px(5505), px(2325));
  QPalette back = palette();
  back.setColor(QPalette::Window, QColor(224, 224, 224));
  setPalette(back);
  setAutoFillBackground(true);

  infoGroup = new CachedGroupBox(u"即时信息"_s, this);
  place(infoGroup, 135, 135, 2670, 1635);
  const struct {
    TypedLimitEdit*& field;
    const char16_t* name;
    const char16_t* caption;
    int left, top, width, captionWidth;
  } fields[] = {
      {decText, u"decText", u"Dec", 450, 320, 915, 330},
      {hexText, u"hexText", u"Hex", 1710, 315, 735, 330},
      {xText, u"xText", u"X", 450, 1080, 465, 330},
      {yText, u"yText", u"Y", 1125, 1080, 465, 195},
      {redText, u"redText", u"R", 450, 675, 465, 330},
      {greenText, u"greenText", u"G", 1125, 675, 465, 195},
      {blueText, u"blueText", u"B ", 1800, 675, 465, 195},
  };
  for (const auto& f : fields) {
    // The captions sit in the gaps before their fields, which leave room for a small font. A
    // caption reaching over the field before it would be repainted with that field at every poll.
    auto* caption = new QLabel(QString::fromUtf16(f.caption), infoGroup);
    place(caption, f.left - 15 - f.captionWidth, f.top, f.captionWidth, 270);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = caption->font();
    font.setPixelSize(11);
    caption->setFont(font);
    f.field = new TypedLimitEdit(infoGroup);
    place(f.field, f.left, f.top, f.width, 270);
    f.field->setObjectName(QString::fromUtf16(f.name));
  }
  swatch = new SwatchLabel({}, infoGroup);
  place(swatch, 1710, 1080, 750, 270);
  swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  swatch->setObjectName(u"swatch"_s);

  magnifier = new ImageBox(this);
  place(magnifier, 3060, 225, 1500, 1500);
  magnifier->setObjectName(u"magnifier"_s);
  zoom = new QSlider(Qt::Vertical, this);
  place(zoom, 4590, 225, 495, 1545);
  zoom->setRange(1, 5);
  zoom->setValue(1);
  zoom->setInvertedAppearance(true);  // 1X at the top
  zoom->setTickPosition(QSlider::TicksRight);
  zoom->setPageStep(1);
  zoom->setToolTip(u"调整放大倍数"_s);
  zoom->setObjectName(u"zoom"_s);
  const int scaleTops[] = {270, 585, 900, 1215, 1530};
  for (int i = 0; i < 5; ++i) {
    auto* mark = new SwatchLabel(u"%1X"_s.arg(i + 1), this);
    place(mark, 5130, scaleTops[i], 180 + 90, 180);
    mark->setFillColor(QColor(Qt::white));
    QFont small = mark->font();
    small.setPixelSize(10);
    mark->setFont(small);
  }

  grabList = new QComboBox(this);
  place(grabList, 135, 1890, 5235, 300);
  grabList->setEditable(true);
  grabList->setInsertPolicy(QComboBox::NoInsert);
  grabList->setEditText(u"抓取信息"_s);
  grabList->setObjectName(u"grabList"_s);

  // Below the client area: never seen, reached through its access key Alt+S.
  saveButton = new QPushButton(u"另存为(&S)..."_s, this);
  place(saveButton, 450, 2385, 1365, 285);

  pollTimer = new QTimer(this);
  pollTimer->setInterval(0);
  pollTimer->setObjectName(u"pollTimer"_s);
}

void ScreenPicker::startPolling() {
  pollTimer->setInterval(kPollIntervalMs);
  pollTimer->start();
}

void ScreenPicker::poll() {
  const QPoint at = m_screen.cursorPos();
  xText->setText(QString::number(at.x()));
  yText->setText(QString::number(at.y()));

  // One capture of the magnifier's square serves the pixel under the pointer too, which it always
  // holds: a poll costs round trips to the screen, not pixels.
  const QSize screen = m_screen.size();
  const Clip clip = magnifierClip(at, zoom->value(), screen.width(), screen.height());
  const QImage square = m_screen.grab(QRect(clip.origin, QSize(clip.side, clip.side)));
  ColorValue pixel = ColorValue::none();
  if (!square.isNull() && QRect(QPoint(0, 0), screen).contains(at))
    pixel = colorValueOf(QColor(square.pixel(at - clip.origin)));

  if (pixel.isValid()) swatch->setFillColor(toQColor(pixel));
  decText->setText(pickerDecText(pixel));
  const double dec = leadingNumber(decText->text());
  hexText->setText(pickerHexText(dec));
  showComponents(roundHalfEven(dec));

  if (m_screen.isKeyDown(kGrabKey)) {
    const QString entry = grabEntry(at, decText->text(), hexText->text(), redText->text(),
                                    greenText->text(), blueText->text());
    grabList->addItem(entry);
    grabList->setEditText(entry);
  } else if (m_screen.isKeyDown(kCloseKey)) {
    pollTimer->stop();
    close();
    return;
  }

  magnifier->setPicture(square);
}

void ScreenPicker::showComponents(std::int32_t colorValue) {
  if (colorValue < 0) return;
  redText->setText(QString::number(colorValue % 256));
  greenText->setText(QString::number((colorValue / 256) % 256));
  blueText->setText(QString::number(colorValue / 65536));
}

void ScreenPicker::decTextChanged() {
  m_mainFields.fillFromColorValue(ColorValue(roundHalfEven(leadingNumber(decText->text()))));
}

void ScreenPicker::saveGrabList() {
  windowDialogs.filter = u"文本文件(*.txt)|*.txt"_s;
  windowDialogs.showSave();
  if (windowDialogs.fileName.isEmpty()) return;
  QStringList entries;
  for (int i = 0; i < grabList->count(); ++i) entries << grabList->itemText(i);
  saveRecordFile(windowDialogs.fileName, grabListText(entries), m_messageBox, this);
}

void ScreenPicker::closeEvent(QCloseEvent* event) {
  pollTimer->stop();
  m_layer.setTopmost(*this, false);
  event->accept();
  Q_EMIT closed();
}
