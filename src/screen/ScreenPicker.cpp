#include "screen/ScreenPicker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <cmath>

#include "color/ColorSample.h"
#include "color/ColorText.h"
#include "color/CurrentColor.h"
#include "color/FieldNumber.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/WindowLayer.h"
#include "platform/controls/Twips.h"
#include "platform/controls/WindowRole.h"
#include "records/GrabList.h"
#include "records/RecordFile.h"
#include "screen/MagnifierGeometry.h"
#include "screen/PickerText.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPollIntervalMs = 100;

}  // namespace

ScreenPicker::ScreenPicker(Screen& screen, CurrentColor& mainColor, WindowLayer& layer,
                           DialogRunner& dialogs, MessageBox& messageBox)
    : m_windowDialogs(dialogs, this),
      m_screen(screen),
      m_mainColor(mainColor),
      m_layer(layer),
      m_messageBox(messageBox) {
  reportWindowRole(u"ScreenPicker"_s, QAccessible::Window);
  buildControls();
  connect(m_decText, &QLineEdit::textEdited, this, &ScreenPicker::decTextEdited);
  connect(m_pollTimer, &QTimer::timeout, this, &ScreenPicker::poll);
  connect(m_saveButton, &QPushButton::clicked, this, &ScreenPicker::saveGrabList);
  m_layer.setTopmost(*this, true);
}

void ScreenPicker::buildControls() {
  setWindowTitle(tr("屏幕取色（F2 抓取，Esc 退出）"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(px(5505), px(2325));
  QPalette back = palette();
  back.setColor(QPalette::Window, QColor(224, 224, 224));
  setPalette(back);
  setAutoFillBackground(true);

  m_infoGroup = new CachedGroupBox(tr("即时信息"), this);
  place(m_infoGroup, 135, 135, 2670, 1635);
  // In the order of the layout, which is the order of Tab: Dec and Hex, then R, G and B, then X
  // and Y. Dec holds " 16777215" and Hex "FFFFFFFF" in full.
  const struct {
    TypedLimitEdit*& field;
    const char16_t* name;
    const char16_t* caption;
    const char* accessibleName;  // untranslated, in the context ScreenPicker
    int left, top, width, captionWidth;
  } fields[] = {
      {m_decText, u"decText", u"Dec", QT_TR_NOOP("十进制颜色代码"), 450, 320, 1065, 330},
      {m_hexText, u"hexText", u"Hex", QT_TR_NOOP("十六进制颜色代码"), 1860, 315, 720, 315},
      {m_redText, u"redText", u"R", QT_TR_NOOP("红"), 450, 675, 465, 330},
      {m_greenText, u"greenText", u"G", QT_TR_NOOP("绿"), 1125, 675, 465, 195},
      {m_blueText, u"blueText", u"B ", QT_TR_NOOP("蓝"), 1800, 675, 465, 195},
      {m_xText, u"xText", u"X", QT_TR_NOOP("X 坐标"), 450, 1080, 465, 330},
      {m_yText, u"yText", u"Y", QT_TR_NOOP("Y 坐标"), 1125, 1080, 465, 195},
  };
  QWidget* previous = nullptr;
  for (const auto& f : fields) {
    // The captions sit in the gaps before their fields, which leave room for a small font. A
    // caption reaching over the field before it would be repainted with that field at every poll.
    auto* caption = new QLabel(QString::fromUtf16(f.caption), m_infoGroup);
    place(caption, f.left - 15 - f.captionWidth, f.top, f.captionWidth, 270);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = caption->font();
    font.setPixelSize(11);
    caption->setFont(font);
    f.field = new TypedLimitEdit(m_infoGroup);
    place(f.field, f.left, f.top, f.width, 270);
    f.field->setObjectName(QString::fromUtf16(f.name));
    // Its own name, not the group's title that a screen reader would give all seven.
    f.field->setAccessibleName(tr(f.accessibleName));
    if (previous) setTabOrder(previous, f.field);
    previous = f.field;
  }
  m_swatch = new SwatchLabel({}, m_infoGroup);
  place(m_swatch, 1710, 1080, 750, 270);
  m_swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_swatch->setObjectName(u"swatch"_s);
  m_swatch->setAccessibleName(tr("颜色"));

  m_magnifier = new ImageBox(this);
  place(m_magnifier, 3060, 225, 1500, 1500);
  m_magnifier->setObjectName(u"magnifier"_s);
  m_magnifier->setAccessibleName(tr("放大镜"));
  m_zoom = new QSlider(Qt::Vertical, this);
  place(m_zoom, 4590, 225, 495, 1545);
  m_zoom->setRange(1, 5);
  m_zoom->setValue(1);
  m_zoom->setInvertedAppearance(true);  // 1X at the top
  m_zoom->setInvertedControls(true);    // and Up moves the thumb up, towards it
  m_zoom->setTickPosition(QSlider::TicksRight);
  m_zoom->setPageStep(1);
  m_zoom->setToolTip(tr("调整放大倍数"));
  m_zoom->setAccessibleName(tr("放大倍数"));
  m_zoom->setObjectName(u"zoom"_s);
  setTabOrder(previous, m_zoom);
  const int scaleTops[] = {270, 585, 900, 1215, 1530};
  for (int i = 0; i < 5; ++i) {
    auto* mark = new SwatchLabel(u"%1X"_s.arg(i + 1), this);
    place(mark, 5130, scaleTops[i], 180 + 90, 180);
    mark->setFillColor(QColor(Qt::white));
    QFont small = mark->font();
    small.setPixelSize(10);
    mark->setFont(small);
  }

  m_grabList = new QComboBox(this);
  place(m_grabList, 135, 1890, 3780, 300);
  m_grabList->setEditable(true);
  m_grabList->setInsertPolicy(QComboBox::NoInsert);
  m_grabList->setEditText(tr("抓取信息"));
  m_grabList->setObjectName(u"grabList"_s);
  // Its field, which has the focus, is what a screen reader names.
  m_grabList->lineEdit()->setAccessibleName(tr("抓取的颜色"));
  // The drop-down's keys are its own, as a dialog's are: Esc closes it, not the picker.
  m_grabList->view()->window()->installEventFilter(this);
  setTabOrder(m_zoom, m_grabList);

  m_saveButton = new QPushButton(tr("另存为(&S)..."), this);
  place(m_saveButton, 4005, 1890, 1365, 300);
  m_saveButton->setObjectName(u"saveButton"_s);
  setTabOrder(m_grabList, m_saveButton);

  // In a lone pick, in the place of the list and its save, which it has not.
  m_pickHint = new QLabel(tr("F2 或回车：取色并退出　　Esc：不取色退出"), this);
  place(m_pickHint, 135, 1890, 5235, 300);
  m_pickHint->setObjectName(u"pickHint"_s);
  m_pickHint->hide();

  m_pollTimer = new QTimer(this);
  m_pollTimer->setInterval(0);
  m_pollTimer->setObjectName(u"pollTimer"_s);
}

bool ScreenPicker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    m_popupOpen = true;
  } else if (event->type() == QEvent::Hide && m_popupOpen) {
    m_popupOpen = false;
    holdKeysDown();
  }
  return QWidget::eventFilter(watched, event);
}

void ScreenPicker::holdKeysDown() {
  // A key down now, or tapped to close the dialog or the drop-down, was theirs; reading it spends
  // a tap.
  m_heldFromDialog.clear();
  for (const Qt::Key key : {kGrabKey, kCloseKey})
    if (m_screen.isKeyDown(key)) m_heldFromDialog << key;
}

void ScreenPicker::startPolling() {
  m_pollTimer->setInterval(kPollIntervalMs);
  m_pollTimer->start();
  // The first reading comes with the first paint, not a poll later.
  poll();
}

void ScreenPicker::poll() {
  if (!m_screen.knowsPointer()) {
    // Nothing is read, grabbed or handed over at a guessed place; a grab then is dropped, and
    // Esc still closes.
    const bool grab = keyCounts(kGrabKey);
    if (!grab && keyCounts(kCloseKey)) {
      m_pollTimer->stop();
      close();
    }
    return;
  }
  const QPoint at = m_screen.cursorPos();
  m_xText->setText(QString::number(at.x()));
  m_yText->setText(QString::number(at.y()));

  // One capture of the magnifier's square serves the colour under the pointer too: a poll costs
  // round trips to the screen, not pixels. The clip holds the whole sample (sampleSquare).
  const QSize screen = m_screen.size();
  const Clip clip = magnifierClip(at, m_zoom->value(), screen.width(), screen.height());
  const QRect clipArea(clip.origin, QSize(clip.side, clip.side));
  const QRect sample = sampleSquare(at, m_sampleSize, screen);
  Q_ASSERT(sample.isEmpty() || clipArea.contains(sample));
  const QImage square = m_screen.grab(clipArea);
  ColorValue pixel = ColorValue::none();
  // Only the sample's pixels on the screen are averaged: a clip of a small screen reaches past it.
  if (!square.isNull() && QRect(QPoint(0, 0), screen).contains(at))
    pixel = averagedSample(square.copy(sample.translated(-clip.origin)), at - sample.topLeft(),
                           m_sampleSize);

  if (pixel.isValid()) m_swatch->setFillColor(toQColor(pixel));
  m_decText->setText(pickerDecText(pixel));
  // The main window takes the colour whenever the decimal field's text changes; nothing read
  // changes nothing there.
  if (m_shownColor != pixel) m_mainColor.fillFromColorValue(pixel);
  m_shownColor = pixel;
  m_hexText->setText(pickerHexText(pixel.toInt()));
  showComponents(pixel.toInt());

  // Both keys are read at every poll, so that a tap of either is spent at the poll it belongs to.
  const bool grab = keyCounts(kGrabKey);
  const bool closing = keyCounts(kCloseKey);
  m_lastColor = pixel;
  if (grab && m_pickOnce) {
    if (!pixel.isValid()) return;  // nothing read here: no pick
    Q_EMIT picked(pixel);
    m_pollTimer->stop();
    close();
    return;
  }
  if (grab) {
    const QString entry = grabEntry(at, m_decText->text(), m_hexText->text(), m_redText->text(),
                                    m_greenText->text(), m_blueText->text());
    m_grabList->addItem(entry);
    m_grabColors << PaletteEntry{at, pixel};
    m_grabList->setEditText(entry);
    // From its start, as the fields show theirs: its end alone names no point.
    if (!m_grabList->lineEdit()->hasFocus()) m_grabList->lineEdit()->setCursorPosition(0);
  } else if (closing) {
    m_pollTimer->stop();
    close();
    return;
  }

  m_magnifier->setPicture(square.isNull() ? square
                                          : outlined(square, sample.translated(-clip.origin)));
}

void ScreenPicker::setSampleSize(int size) {
  m_sampleSize = size;
}

QImage ScreenPicker::outlined(const QImage& clip, const QRect& sample) {
  // A still pointer over a still screen asks for the same picture at every poll.
  if (clip == m_lastClip && sample == m_lastSample) return m_lastOutlined;
  // Drawn at the magnifier's size, so that the outline is one pixel wide at every zoom, around
  // the sample's magnified pixels: the picture as the magnifier would stretch it, which it then
  // shows as it is.
  QImage shown = clip.scaled(m_magnifier->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                     .convertToFormat(QImage::Format_RGB32);
  const double sx = double(shown.width()) / clip.width();
  const double sy = double(shown.height()) / clip.height();
  // The first and last magnified pixels of the sample, the one pixel under the pointer alone
  // included, so that the pixel taken shows over a flat area too.
  const QPoint first(int(std::lround(sample.left() * sx)), int(std::lround(sample.top() * sy)));
  const QPoint last(int(std::lround((sample.right() + 1) * sx)) - 1,
                    int(std::lround((sample.bottom() + 1) * sy)) - 1);
  // A black ring just outside it and a white one outside that, one of which shows on any
  // colour; set by hand, as a painter's set-up alone would cost more than the rest of the
  // poll's drawing.
  const auto ring = [&shown](QPoint from, QPoint to, QRgb color) {
    const auto dot = [&shown, color](int x, int y) {
      if (shown.rect().contains(x, y)) reinterpret_cast<QRgb*>(shown.scanLine(y))[x] = color;
    };
    for (int x = from.x(); x <= to.x(); ++x) {
      dot(x, from.y());
      dot(x, to.y());
    }
    for (int y = from.y() + 1; y < to.y(); ++y) {
      dot(from.x(), y);
      dot(to.x(), y);
    }
  };
  ring(first - QPoint(1, 1), last + QPoint(1, 1), qRgb(0, 0, 0));
  ring(first - QPoint(2, 2), last + QPoint(2, 2), qRgb(255, 255, 255));
  m_lastClip = clip;
  m_lastSample = sample;
  m_lastOutlined = shown;
  return shown;
}

bool ScreenPicker::keyCounts(Qt::Key key) {
  const bool down = m_screen.isKeyDown(key);
  if (m_dialogOpen || m_popupOpen) return false;
  if (m_heldFromDialog.contains(key)) {
    if (!down) m_heldFromDialog.removeAll(key);
    return false;
  }
  return down;
}

void ScreenPicker::showComponents(std::int32_t colorValue) {
  if (colorValue < 0) return;
  m_redText->setText(QString::number(colorValue % 256));
  m_greenText->setText(QString::number((colorValue / 256) % 256));
  m_blueText->setText(QString::number(colorValue / 65536));
}

void ScreenPicker::decTextEdited() {
  m_shownColor.reset();
  m_mainColor.fillFromColorValue(ColorValue(roundHalfEven(leadingNumber(m_decText->text()))));
}

void ScreenPicker::saveGrabList() {
  // The polls go on under the dialogs, but their keys are the dialogs': the Esc that cancels
  // Save As must not close the picker and lose the list, now or once the dialog is gone.
  // A lone pick has no list to save.
  if (m_dialogOpen || m_pickOnce) return;
  m_dialogOpen = true;
  const auto keysBack = qScopeGuard([this] {
    m_dialogOpen = false;
    holdKeysDown();
  });
  m_windowDialogs.filter = grabListFilter();
  m_windowDialogs.showSave();
  if (m_windowDialogs.fileName.isEmpty()) return;
  const GrabListTarget target =
      grabListTarget(m_windowDialogs.fileName, m_windowDialogs.filterIndex);
  if (target.form != GrabListForm::Text) {
    saveRecordFile(target.path, paletteFileBytes(target.form, m_grabColors, target.path),
                   m_messageBox, this);
    return;
  }
  QStringList entries;
  for (int i = 0; i < m_grabList->count(); ++i) entries << m_grabList->itemText(i);
  saveRecordFile(target.path, grabListText(entries), m_messageBox, this);
}

void ScreenPicker::setPickOnce(bool once) {
  m_pickOnce = once;
  if (!once) return;
  setWindowTitle(tr("屏幕取色（F2 或回车取色）"));
  m_grabList->hide();
  m_saveButton->hide();
  m_pickHint->show();
  // Return and the keypad's Enter, which Qt tells apart.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* pick = new QShortcut(QKeySequence(key), this);
    pick->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pick, &QShortcut::activated, this, [this] {
      if (!m_lastColor.isValid()) return;
      Q_EMIT picked(m_lastColor);
      m_pollTimer->stop();
      close();
    });
  }
}

namespace {

// The application's flash time while pickers hold the caret steady: one picker may go only
// after the next has come, as when the still's window closes under it.
struct SteadyCaret {
  int holders = 0;
  int flashTime = 0;
} steadyCaret;

}  // namespace

void ScreenPicker::holdCaretSteady() {
  if (std::exchange(m_holdsCaret, true) || steadyCaret.holders++ > 0) return;
  steadyCaret.flashTime = QApplication::cursorFlashTime();
  // Fields that have the focus follow at once, and blink again when it comes back.
  QApplication::setCursorFlashTime(0);
}

void ScreenPicker::releaseCaret() {
  if (std::exchange(m_holdsCaret, false) && --steadyCaret.holders == 0)
    QApplication::setCursorFlashTime(steadyCaret.flashTime);
}

ScreenPicker::~ScreenPicker() {
  releaseCaret();
}

void ScreenPicker::closeEvent(QCloseEvent* event) {
  m_pollTimer->stop();
  releaseCaret();
  m_layer.setTopmost(*this, false);
  event->accept();
  Q_EMIT closed();
}
