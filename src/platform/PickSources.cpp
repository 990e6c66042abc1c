#include "platform/PickSources.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A compositor takes a hidden window off the screen only with a later frame (mutter needs one or
// two), and the portal's still shows the screen as last drawn: ask for it a few frames of the
// slowest screen on, and never sooner than a few frames at 60 Hz.
constexpr int kHideSettleFrames = 3;
constexpr double kFastestCountedHz = 60.0;

int hideSettleMs() {
  double slowest = kFastestCountedHz;
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->refreshRate() > 0) slowest = std::min(slowest, screen->refreshRate());
  return static_cast<int>(std::ceil(kHideSettleFrames * 1000.0 / slowest));
}

}  // namespace

PickSources::PickSources(std::vector<std::unique_ptr<PickSource>> sources, ScreenPortal* offers,
                         QObject* parent)
    : QObject(parent), m_offers(offers) {
  m_settle.setSingleShot(true);
  connect(&m_settle, &QTimer::timeout, this, [this] {
    if (!m_closed) openAt(m_settling);
  });
  for (auto& source : sources) {
    PickSource* raw = source.get();
    connect(raw, &PickSource::opened, this, [this, raw] {
      if (raw != m_current) return;
      if (m_closed) {
        raw->close();
        m_current = nullptr;
        return;
      }
      m_opened = true;
      Q_EMIT opened(*raw);
    });
    connect(raw, &PickSource::stillTaken, this, [this, raw](const QImage& still, bool pointer) {
      if (raw != m_current) return;
      m_current = nullptr;
      if (!m_closed) Q_EMIT stillTaken(still, pointer);
    });
    connect(raw, &PickSource::colorPicked, this, [this, raw](const QColor& color) {
      if (raw != m_current) return;
      m_current = nullptr;
      if (!m_closed) Q_EMIT colorPicked(color);
    });
    connect(raw, &PickSource::failed, this,
            [this, raw](const PickFailure& failure) { onFailed(raw, failure); });
    m_entries.push_back({std::move(source)});
  }
  if (!m_offers) return;
  connect(m_offers, &ScreenPortal::offersRead, this, &PickSources::takeOffer);
  connect(m_offers, &ScreenPortal::failed, this, [this](PortalFailure failure) {
    // Only the question of what is offered: the stills' own answers are their sources'.
    if (!m_askingOffers || m_closed) return;
    m_askingOffers = false;
    Q_EMIT unoffered(failure);
  });
}

PickSources::~PickSources() = default;

bool PickSources::hasStream() const {
  return std::ranges::any_of(m_entries, [](const Entry& entry) {
    return entry.source->kind() == PickSource::Kind::Stream;
  });
}

bool PickSources::isStill(PickSource::Kind kind) {
  return kind == PickSource::Kind::Still || kind == PickSource::Kind::Color;
}

bool PickSources::usable(std::size_t index) const {
  const Entry& entry = m_entries[index];
  const PickSource::Kind kind = entry.source->kind();
  if (entry.givenUp) return false;
  if (m_stillOnly && kind == PickSource::Kind::Stream) return false;
  return !isStill(kind) || m_offers;
}

bool PickSources::offered(std::size_t index) const {
  switch (m_entries[index].source->kind()) {
    case PickSource::Kind::Still:
      return m_offer.still;
    case PickSource::Kind::Color:
      return m_offer.pickColor;
    default:
      return false;
  }
}

std::size_t PickSources::nextUsable(std::size_t index) const {
  while (index < m_entries.size() && !usable(index)) ++index;
  return index;
}

bool PickSources::isRunning() const {
  return m_askingOffers || m_settle.isActive() || (m_current && m_current->isOpening());
}

void PickSources::start(QWindow* parent) {
  if (isRunning()) return;
  m_closed = false;
  m_parent = parent;
  m_streamReasons.clear();
  walkFrom(0);
}

void PickSources::walkFrom(std::size_t index) {
  const std::size_t next = nextUsable(index);
  if (next == m_entries.size()) return Q_EMIT exhausted();
  if (isStill(m_entries[next].source->kind())) return askOffers(next);
  openAt(next);
}

void PickSources::openAt(std::size_t index) {
  m_index = index;
  m_opened = false;
  m_current = m_entries[index].source.get();
  m_current->open(m_parent);
}

void PickSources::askOffers(std::size_t firstStill) {
  if (m_offers->busy() || m_settle.isActive()) return;
  m_firstStill = firstStill;
  m_askingOffers = true;
  m_offers->requestOffers();
}

void PickSources::takeOffer(const PortalOffer& offer) {
  if (m_closed || !std::exchange(m_askingOffers, false)) return;
  if (!offer.portal || (!offer.still && !offer.pickColor))
    return Q_EMIT unoffered(offer.portal ? PortalFailure::NoStill : PortalFailure::NoPortal);
  m_offer = offer;
  if (!openStillFrom(m_firstStill, true)) Q_EMIT unoffered(PortalFailure::NoStill);
}

bool PickSources::openStillFrom(std::size_t index, bool settle) {
  while (index < m_entries.size() && !(usable(index) && offered(index))) ++index;
  if (index == m_entries.size()) return false;
  if (!settle) {
    openAt(index);
    return true;
  }
  // Out of the way before the still is taken, as the picker hides it on X11.
  Q_EMIT leaving();
  m_settling = index;
  const bool still = m_entries[index].source->kind() == PickSource::Kind::Still;
  m_settle.start(still ? hideSettleMs() : 0);
  return true;
}

void PickSources::pickColor(QWindow* parent) {
  if (m_closed || m_settle.isActive() || (m_offers && m_offers->busy())) return;
  for (std::size_t index = 0; index < m_entries.size(); ++index) {
    if (m_entries[index].source->kind() != PickSource::Kind::Color || !usable(index) ||
        !offered(index))
      continue;
    m_parent = parent;
    if (openStillFrom(index, true)) return;
  }
}

void PickSources::onFailed(PickSource* source, const PickFailure& failure) {
  if (source != m_current) return;
  const bool wasOpen = std::exchange(m_opened, false);
  const std::size_t index = m_index;
  const PickSource::Kind kind = source->kind();
  m_current = nullptr;
  if (failure.forGood) m_entries[index].givenUp = true;

  if (kind == PickSource::Kind::Stream && !wasOpen) {
    m_streamReasons += (m_streamReasons.isEmpty() ? QString() : u"; "_s) + failure.detail;
    const std::size_t next = nextUsable(index + 1);
    if (!m_closed && next < m_entries.size() &&
        m_entries[next].source->kind() == PickSource::Kind::Stream)
      return openAt(next);
    // The streams are one way, told by the last one's failure: where that is for good, the rest
    // of the run takes none of them.
    if (failure.forGood)
      for (Entry& entry : m_entries)
        if (entry.source->kind() == PickSource::Kind::Stream) entry.givenUp = true;
    PickFailure told = failure;
    told.detail = std::exchange(m_streamReasons, {});
    if (m_closed) return;
    Q_EMIT gaveWay(told);
    return walkFrom(index + 1);
  }
  if (m_closed) return;
  if (failure.final) return Q_EMIT failed(failure, kind);
  // A still that the desktop will not take here: the next one, at once.
  if (isStill(kind)) {
    if (!openStillFrom(index + 1, false)) Q_EMIT failed(failure, kind);
    return;
  }
  Q_EMIT gaveWay(failure);
  if (!wasOpen) return walkFrom(index + 1);
  // One that stops while its picker runs leaves the stills.
  for (std::size_t still = 0; still < m_entries.size(); ++still)
    if (isStill(m_entries[still].source->kind())) return walkFrom(still);
  Q_EMIT exhausted();
}

void PickSources::closeSource() {
  m_opened = false;
  if (PickSource* source = std::exchange(m_current, nullptr)) source->close();
}

void PickSources::close() {
  m_closed = true;
  m_askingOffers = false;
  m_settle.stop();
}
