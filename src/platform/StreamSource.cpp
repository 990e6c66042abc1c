#include "platform/StreamSource.h"

#include <QWindow>

StreamSource::StreamSource(std::unique_ptr<LiveScreen> stream, QObject* parent)
    : StreamSource(*stream, parent) {
  m_own = std::move(stream);
}

StreamSource::StreamSource(LiveScreen& stream, QObject* parent)
    : PickSource(parent), m_stream(stream) {
  connect(&m_stream, &LiveScreen::opened, this, &PickSource::opened);
  connect(&m_stream, &LiveScreen::failed, this, [this](LiveFailure failure, const QString& detail) {
    Q_EMIT failed(PickFailure::ofStream(failure, detail));
  });
}

StreamSource::~StreamSource() = default;

void StreamSource::open(QWindow* parent) {
  m_stream.open(parent);
}

void StreamSource::close() {
  m_stream.close();
}

bool StreamSource::isOpening() const {
  return m_stream.isOpening();
}

Screen* StreamSource::screen() {
  return m_stream.isOpen() ? &m_stream : nullptr;
}
