#include "platform/LiveScreenChain.h"

#include <QTimer>

using namespace Qt::StringLiterals;

LiveScreenChain::LiveScreenChain(std::vector<std::unique_ptr<LiveScreen>> screens, QObject* parent)
    : LiveScreen(parent) {
  for (auto& screen : screens) {
    LiveScreen* raw = screen.get();
    connect(raw, &LiveScreen::opened, this, [this, raw] {
      if (raw != m_current) return;
      m_opened = true;
      Q_EMIT opened();
    });
    connect(raw, &LiveScreen::failed, this,
            [this, raw](LiveFailure failure, const QString& detail) {
              onFailed(raw, failure, detail);
            });
    m_sources.push_back({std::move(screen)});
  }
}

void LiveScreenChain::open(QWindow* parent) {
  if (m_current) return;
  m_parent = parent;
  m_reasons.clear();
  m_opened = false;
  if (!openFrom(0)) {
    // Every source failed for good before: told after open() returns, as a source would.
    QTimer::singleShot(0, this, [this] {
      if (!m_current) Q_EMIT failed(LiveFailure::NoCast, u"no live screen left to try"_s);
    });
  }
}

bool LiveScreenChain::openFrom(std::size_t index) {
  while (index < m_sources.size() && m_sources[index].givenUp) ++index;
  if (index == m_sources.size()) return false;
  m_index = index;
  m_current = m_sources[index].screen.get();
  m_current->open(m_parent);
  return true;
}

void LiveScreenChain::onFailed(LiveScreen* screen, LiveFailure failure, const QString& detail) {
  if (screen != m_current) return;
  m_current = nullptr;
  m_reasons += (m_reasons.isEmpty() ? QString() : u"; "_s) + detail;
  if (failure == LiveFailure::NoCast || failure == LiveFailure::Refused)
    m_sources[m_index].givenUp = true;
  // One that stops after it opened ends the pick; one that could not open gives way.
  if (!m_opened && openFrom(m_index + 1)) return;
  Q_EMIT failed(failure, m_reasons);
}

void LiveScreenChain::close() {
  if (LiveScreen* current = std::exchange(m_current, nullptr)) current->close();
}

bool LiveScreenChain::isOpening() const {
  return m_current && m_current->isOpening();
}

bool LiveScreenChain::isOpen() const {
  return m_current && m_current->isOpen();
}

QPoint LiveScreenChain::cursorPos() {
  return m_current ? m_current->cursorPos() : QPoint();
}

bool LiveScreenChain::knowsPointer() {
  return m_current && m_current->knowsPointer();
}

QColor LiveScreenChain::pixel(QPoint at) {
  return m_current ? m_current->pixel(at) : QColor();
}

bool LiveScreenChain::isKeyDown(Qt::Key key) {
  return m_current && m_current->isKeyDown(key);
}

QImage LiveScreenChain::grab(QRect area) {
  return m_current ? m_current->grab(area) : QImage();
}

QSize LiveScreenChain::size() {
  return m_current ? m_current->size() : QSize();
}
