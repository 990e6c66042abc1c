#include "platform/ScreenSource.h"

#include "platform/Screen.h"

using namespace Qt::StringLiterals;

ScreenSource::ScreenSource(Screen& screen, QObject* parent)
    : PickSource(parent), m_screen(screen) {}

void ScreenSource::open(QWindow*) {
  if (m_screen.grab(QRect(0, 0, 1, 1)).isNull())
    return Q_EMIT failed(PickFailure::of(PickFailure::Kind::Unreadable, u"no read"_s));
  Q_EMIT opened();
}
