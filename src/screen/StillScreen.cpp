#include "screen/StillScreen.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "screen/PickerText.h"
#include "screen/ScreenPicker.h"
#include "screen/StillCapture.h"
#include "screen/StillWindow.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<Qt::Key> pickerKeyOf(const QKeyEvent& event) {
  const auto key = static_cast<Qt::Key>(event.key());
  if (key == ScreenPicker::kGrabKey || key == ScreenPicker::kCloseKey) return key;
  return std::nullopt;
}

// The picker's frame: a line around it and its title above it, as a window of its own had them.
constexpr int kFrameLine = 1;
constexpr int kTitleFontPx = 11;
const QColor kTitleBack(60, 90, 140);

// Where the pointer is by an enter at the point, the last place known before it (desktop logical
// points). Qt makes enters of its own at whole logical points (once a dialog closes, from
// QCursor::pos()), which lose the physical pixels of a fractional point: one within a logical
// pixel of the place known already tells nothing finer, and the pointer has not left that pixel.
QPointF enteredAt(QPointF entered, std::optional<QPointF> known) {
  const bool whole =
      entered.x() == std::floor(entered.x()) && entered.y() == std::floor(entered.y());
  if (whole && known && std::abs(entered.x() - known->x()) < 1 &&
      std::abs(entered.y() - known->y()) < 1)
    return *known;
  return entered;
}

QRectF nearZone(QRect place) {
  const double m = StillScreen::kNearMargin;
  return QRectF(place).adjusted(-m, -m, m, m);
}

// The frame's place in a corner of the area: one whose surroundings leave the pointer out, else
// one that does not cover it, and of those the farthest from the pointer.
QPoint cornerAwayFrom(QPointF pointer, QSize frame, QSize area) {
  QPoint best;
  std::tuple<bool, bool, double> bestScore(false, false, -1.0);
  for (const int x : {0, area.width() - frame.width()}) {
    for (const int y : {0, area.height() - frame.height()}) {
      const QRect place(QPoint(x, y), frame);
      const std::tuple<bool, bool, double> score(!nearZone(place).contains(pointer),
                                                 !QRectF(place).contains(pointer),
                                                 QLineF(QRectF(place).center(), pointer).length());
      if (score > bestScore) {
        bestScore = score;
        best = place.topLeft();
      }
    }
  }
  return best;
}

}  // namespace

StillScreen::StillScreen(const QImage& still, QObject* parent)
    : StillScreen(std::make_unique<StillCapture>(still), nullptr, parent) {}

StillScreen::StillScreen(ScreenCapture& live, PerScreenPlacement* placement, QObject* parent)
    : StillScreen(nullptr, &live, parent) {
  m_placement = placement;
}

StillScreen::StillScreen(std::unique_ptr<StillCapture> still, ScreenCapture* live, QObject* parent)
    : QObject(parent),
      m_ownPixels(std::move(still)),
      m_pixels(live ? live : m_ownPixels.get()),
      m_still(live ? QImage() : m_ownPixels->picture()) {
  for (const QScreen* screen : QGuiApplication::screens()) m_desktop |= screen->geometry();
  if (!m_desktop.isEmpty()) m_scale = m_pixels->size().width() / double(m_desktop.width());
  m_clock.start();
  qApp->installEventFilter(this);
}

StillScreen::~StillScreen() {
  // The picker is not the still's: a dialog of its own may still run, which must not go with the
  // windows.
  if (QWidget* picker = std::exchange(m_picker, nullptr)) {
    picker->hide();
    picker->setParent(nullptr);
  }
  for (const QPointer<StillWindow>& window : m_windows)
    if (window) window->close();
}

void StillScreen::show() {
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect logical = screen->geometry();
    const QRect part(physicalOf(logical.topLeft()),
                     physicalOf(logical.bottomRight() + QPointF(1, 1)) - QPoint(1, 1));
    auto* window = new StillWindow(m_still, part, screen);
    // A title of its own: a desktop that lists it would otherwise number the main window's.
    const qsizetype count = QGuiApplication::screens().size();
    const int number = count > 1 ? int(m_windows.size()) + 1 : 0;
    if (m_still.isNull())
      window->setWindowTitle(liveWindowTitle(number));
    else
      window->setWindowTitle(number ? tr("Tintora 截图 %1").arg(number) : tr("Tintora 截图"));
    m_windows.emplace_back(window);
    if (!m_still.isNull()) {
      window->showFullScreen();
      continue;
    }
    window->show();
    if (m_placement && count > 1) m_placement->place(*window->windowHandle(), logical.topLeft());
  }
}

QWidget* StillScreen::anchor() const {
  return m_windows.empty() ? nullptr : m_windows.front().data();
}

StillWindow* StillScreen::hostWindow() const {
  for (const QPointer<StillWindow>& window : m_windows)
    if (window && window->screen() == QGuiApplication::primaryScreen()) return window;
  return m_windows.empty() ? nullptr : m_windows.front().data();
}

void StillScreen::host(QWidget& picker) {
  StillWindow* window = hostWindow();
  if (!window) return;
  auto* frame = new QFrame(window);
  frame->setObjectName(u"pickerFrame"_s);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(kFrameLine);
  frame->setCursor(Qt::ArrowCursor);
  auto* title = new QLabel(frame);
  QFont font = title->font();
  font.setPixelSize(kTitleFontPx);
  title->setFont(font);
  const int titleHeight = QFontMetrics(font).height() + 6;
  title->setGeometry(kFrameLine, kFrameLine, picker.width(), titleHeight);
  title->setText(
      QFontMetrics(font).elidedText(picker.windowTitle(), Qt::ElideRight, picker.width() - 8));
  title->setContentsMargins(4, 0, 4, 0);
  QPalette colours = title->palette();
  colours.setColor(QPalette::Window, kTitleBack);
  colours.setColor(QPalette::WindowText, Qt::white);
  title->setPalette(colours);
  title->setAutoFillBackground(true);
  // How to reach it, where the title leaves room.
  const QString hint = tr("按住Ctrl可移入");
  if (QFontMetrics(font).horizontalAdvance(picker.windowTitle() + hint) + 24 < picker.width()) {
    auto* reach = new QLabel(hint, title);
    reach->setFont(font);
    reach->setPalette(colours);
    reach->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reach->setGeometry(title->rect().adjusted(4, 0, -4, 0));
  }
  picker.setParent(frame, Qt::Widget);
  picker.move(kFrameLine, kFrameLine + titleHeight);
  int noticeHeight = 0;
  if (!m_notice.isEmpty()) {
    auto* notice = new QLabel(m_notice, frame);
    notice->setObjectName(u"pickerNotice"_s);
    notice->setWordWrap(true);
    notice->setContentsMargins(4, 2, 4, 2);
    notice->setAutoFillBackground(true);
    notice->setFixedWidth(picker.width());
    noticeHeight = notice->heightForWidth(picker.width());
    notice->setGeometry(kFrameLine, kFrameLine + titleHeight + picker.height(), picker.width(),
                        noticeHeight);
  }
  frame->resize(picker.width() + 2 * kFrameLine,
                picker.height() + titleHeight + noticeHeight + 2 * kFrameLine);
  frame->move(0, 0);
  frame->show();
  m_picker = &picker;
  m_pickerFrame = frame;
  m_nearPicker = Near::Away;
}

QRect StillScreen::pickerPlace() const {
  return m_pickerFrame ? m_pickerFrame->geometry() : QRect();
}

void StillScreen::pointerAt(const StillWindow& window, QPointF logical, bool onPurpose) {
  const QRect place = pickerPlace();
  if (place.isEmpty() || m_pickerFrame->parentWidget() != &window ||
      !nearZone(place).contains(logical)) {
    m_nearPicker = Near::Away;
    return;
  }
  if (m_nearPicker == Near::InUse) return;  // it stays until the pointer leaves its surroundings
  // Left in its surroundings by a move with no room to leave them: it moves again only when the
  // pointer comes onto it, not at every move.
  if (m_nearPicker == Near::Around && !QRectF(place).contains(logical)) return;
  if (onPurpose) {
    m_nearPicker = Near::InUse;
    return;
  }
  m_pickerFrame->move(cornerAwayFrom(logical, place.size(), window.size()));
  m_nearPicker = nearZone(pickerPlace()).contains(logical) ? Near::Around : Near::Away;
}

QPoint StillScreen::physicalOf(QPointF logical) const {
  const QPointF relative = (logical - m_desktop.topLeft()) * m_scale;
  return QPoint(static_cast<int>(std::floor(relative.x())),
                static_cast<int>(std::floor(relative.y())));
}

QColor StillScreen::pixel(QPoint at) {
  if (!QRect(QPoint(0, 0), size()).contains(at)) return {};
  const QImage one = grab(QRect(at, QSize(1, 1)));
  return one.isNull() ? QColor() : one.pixelColor(0, 0);
}

bool StillScreen::isKeyDown(Qt::Key key) {
  return m_latch.isDown(key, m_held.value(key), m_clock.elapsed());
}

QImage StillScreen::grab(QRect area) {
  // A failed capture is not asked again: a stalled desktop would cost its timeout at every poll.
  if (area.isEmpty() || m_captureFailed) return {};
  QImage part = m_pixels->capture(area);
  if (part.isNull() && !std::exchange(m_captureFailed, true))
    Q_EMIT captureFailed(m_pixels->failure());
  return part;
}

bool StillScreen::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // A still shown under a resting pointer hears of it by the enter event alone.
    case QEvent::Enter:
    case QEvent::MouseMove: {
      // Also over the picker's widgets, which hide the still beneath them until it moves away.
      const auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
      const auto* window = widget ? qobject_cast<StillWindow*>(widget->window()) : nullptr;
      if (window) {
        // The widget's position is rounded to whole logical pixels, which loses physical ones at
        // scale 2 and rounds the last half pixel off the screen; the window's keeps the fraction.
        const auto* pointer = static_cast<QSinglePointEvent*>(event);
        // A live window is placed by the desktop, which an X client learns; a full-screen still
        // lies on its screen.
        const QPoint origin = m_still.isNull() ? window->geometry().topLeft()
                                               : window->screen()->geometry().topLeft();
        const bool enter = event->type() == QEvent::Enter;
        QPointF logical = origin + pointer->scenePosition();
        if (enter)
          logical =
              enteredAt(logical, m_pointerKnown ? std::optional(m_logicalPointer) : std::nullopt);
        const QPointF at = logical - origin;
        m_logicalPointer = logical;
        m_pointer = physicalOf(logical);
        m_pointerKnown = true;
        // An enter carries no keys or buttons of its own, and the application's may be stale: a
        // Ctrl+E released after its window hid. Only a move says the picker is reached on purpose.
        // An enter of a widget in the window comes just before the move that crosses onto it; the
        // window's own (the pointer come from outside, or resting where the still shows) counts
        // by itself.
        const bool onPurpose = !enter && (pointer->modifiers().testFlag(Qt::ControlModifier) ||
                                          pointer->buttons() != Qt::NoButton);
        if (!enter || watched == window) pointerAt(*window, at, onPurpose);
      }
      break;
    }
    case QEvent::Close:
      // A still window closed by the desktop closes the picker in it, which ends the pick, rather
      // than taking it away unheard.
      if (m_picker && watched == m_picker->window() && m_picker->isVisible()) m_picker->close();
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!watched->isWidgetType() || key->isAutoRepeat()) break;
      if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_S &&
          key->modifiers() == Qt::AltModifier && qobject_cast<StillWindow*>(watched)) {
        Q_EMIT saveRequested();
        return true;
      }
      const std::optional<Qt::Key> picker = pickerKeyOf(*key);
      if (!picker) break;
      const bool press = event->type() == QEvent::KeyPress;
      m_held[*picker] = press;
      if (press)
        m_latch.press(*picker, m_clock.elapsed());
      else
        m_latch.release(*picker);
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
