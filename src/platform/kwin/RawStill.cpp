#include "platform/kwin/RawStill.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// Fewer wake-ups for a large still, a magnifier's square whole; an unprivileged process may ask
// for up to 1 MiB.
constexpr int kPipeBytes = 1 << 20;

QVariantMap captureOptions() {
  return {
      {QStringLiteral("include-cursor"), false},
      // The picker counts the pixels as the screens' physical ones.
      {QStringLiteral("native-resolution"), true},
      // The program's own windows are shown, as the portal's still and X11 show them (since
      // version 5 KWin would leave them out).
      {QStringLiteral("hide-caller-windows"), false},
  };
}

}  // namespace

std::optional<ScreenShotCall> screenShotCall(const QString& method,
                                             const QList<QVariant>& arguments) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(ends[0], F_SETPIPE_SZ, kPipeBytes);
  // The interface lives on KWin's own connection, whatever other names that connection owns.
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
      QStringLiteral("org.kde.KWin.ScreenShot2"), method);
  // A KWin that is not running is not started: it is not this desktop's.
  call.setAutoStartService(false);
  QList<QVariant> all = arguments;
  all << captureOptions() << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
  call.setArguments(all);
  // The message holds a copy of the write end; only KWin's copies may keep the pipe open.
  ::close(ends[1]);
  return ScreenShotCall{call, ends[0]};
}

using namespace Qt::StringLiterals;

namespace {

// No screen arrangement is this wide or high; QImage counts a row's bytes in an int.
constexpr qint64 kMostSide = 1 << 15;
// Rows padded to a GPU's alignment, at most; KWin's own are padded to four bytes.
constexpr qint64 kMostRowPadding = 256;
// Read at most this much before the event loop runs again: a large still comes in a few turns.
constexpr qint64 kReadPerTurn = qint64(8) << 20;

// A whole number in any of D-Bus's integer types; a string or a double is no count.
std::optional<qint64> countOf(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
      return value.toLongLong();
    case QMetaType::ULongLong:
      return qint64(std::min<qulonglong>(value.toULongLong(), std::numeric_limits<qint64>::max()));
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<RawLayout> rawLayout(const QVariantMap& results, qint64 byteLimit, QString* why) {
  const auto refuse = [why](const QString& reason) {
    *why = reason;
    return std::nullopt;
  };
  const QVariant type = results.value(u"type"_s);
  if (type.metaType().id() != QMetaType::QString || type.toString() != u"raw"_s)
    return refuse(u"an image of type \"%1\", not raw"_s.arg(type.toString()));
  const std::optional<qint64> width = countOf(results.value(u"width"_s));
  const std::optional<qint64> height = countOf(results.value(u"height"_s));
  const std::optional<qint64> stride = countOf(results.value(u"stride"_s));
  const std::optional<qint64> format = countOf(results.value(u"format"_s));
  if (!width || !height || !stride || !format)
    return refuse(u"no width, height, stride or format"_s);
  if (*width < 1 || *height < 1 || *width > kMostSide || *height > kMostSide)
    return refuse(u"a still of %1 x %2"_s.arg(*width).arg(*height));
  // Formats with a colour table come without one.
  if (*format <= QImage::Format_Indexed8 || *format >= QImage::NImageFormats)
    return refuse(u"format %1"_s.arg(*format));
  RawLayout layout;
  layout.size = QSize(int(*width), int(*height));
  layout.format = QImage::Format(*format);
  layout.rowBytes = (*width * QImage::toPixelFormat(layout.format).bitsPerPixel() + 7) / 8;
  layout.stride = *stride;
  if (layout.stride < layout.rowBytes || layout.stride > layout.rowBytes + kMostRowPadding)
    return refuse(u"%1 bytes a row for %2 bytes of pixels"_s.arg(*stride).arg(layout.rowBytes));
  if (layout.rowBytes * *height > byteLimit)
    return refuse(
        u"a still of %1 x %2 over the limit of %3 bytes"_s.arg(*width).arg(*height).arg(byteLimit));
  return layout;
}

RawRows::RawRows(const RawLayout& layout)
    : m_layout(layout),
      m_picture(layout.size, layout.format),
      m_total(layout.stride * layout.size.height()) {
  if (m_picture.bytesPerLine() < m_layout.rowBytes) m_picture = QImage();
  if (!m_picture.isNull()) m_padding.resize(m_layout.stride - m_layout.rowBytes);
}

RawRows::Step RawRows::readSome(int fd, qint64 budget, QString* why) {
  if (m_picture.isNull()) {
    *why = u"no memory for a still of %1 x %2"_s.arg(m_layout.size.width())
               .arg(m_layout.size.height());
    return Step::Broken;
  }
  // Rows laid out as the picture's own are read straight into it, in large reads.
  const bool asThePicture = m_layout.stride == m_picture.bytesPerLine();
  while (m_received < m_total && budget > 0) {
    char* target = nullptr;
    qint64 wanted = 0;
    const qint64 column = m_received % m_layout.stride;
    if (asThePicture) {
      target = reinterpret_cast<char*>(m_picture.bits()) + m_received;
      wanted = m_total - m_received;
    } else if (column < m_layout.rowBytes) {
      const int row = int(m_received / m_layout.stride);
      target = reinterpret_cast<char*>(m_picture.scanLine(row)) + column;
      wanted = m_layout.rowBytes - column;
    } else {
      target = m_padding.data() + (column - m_layout.rowBytes);
      wanted = m_layout.stride - column;
    }
    const ssize_t got = ::read(fd, target, size_t(std::min(wanted, budget)));
    if (got > 0) {
      m_received += got;
      budget -= got;
    } else if (got == 0) {
      *why = u"the pipe closed after %1 of %2 bytes"_s.arg(m_received).arg(m_total);
      return Step::Broken;
    } else if (errno == EAGAIN) {
      return Step::More;
    } else if (errno != EINTR) {
      *why = u"the pipe could not be read: "_s + QString::fromLocal8Bit(std::strerror(errno));
      return Step::Broken;
    }
  }
  // Whatever KWin writes past the still is not read: it has what it described.
  return m_received < m_total ? Step::More : Step::Done;
}

std::optional<QImage> readRawPicture(int fd, const RawLayout& layout,
                                     std::chrono::milliseconds bound, QString* why) {
  RawRows rows(layout);
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    switch (rows.readSome(fd, std::numeric_limits<qint64>::max(), why)) {
      case RawRows::Step::Done:
        return rows.picture();
      case RawRows::Step::Broken:
        return std::nullopt;
      case RawRows::Step::More:
        break;
    }
    const qint64 left = bound.count() - clock.elapsed();
    pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
    if (left <= 0 || (::poll(&readable, 1, int(left)) == 0 && clock.elapsed() >= bound.count())) {
      *why = u"no whole picture within %1 ms"_s.arg(bound.count());
      return std::nullopt;
    }
  }
}

PipeStill::PipeStill(int readEnd, const RawLayout& layout, QObject* parent)
    : QObject(parent), m_fd(readEnd), m_rows(layout) {}

PipeStill::~PipeStill() {
  stop();
}

void PipeStill::start() {
  if (m_rows.picture().isNull()) {
    QString why;
    (void)m_rows.readSome(m_fd, 0, &why);
    return Q_EMIT broken(why);
  }
  m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &PipeStill::readSome);
  // KWin may have written all of it already.
  readSome();
}

void PipeStill::readSome() {
  QString why;
  switch (m_rows.readSome(m_fd, kReadPerTurn, &why)) {
    case RawRows::Step::More:
      return;
    case RawRows::Step::Broken:
      stop();
      return Q_EMIT broken(why);
    case RawRows::Step::Done:
      stop();
      return Q_EMIT done(m_rows.picture());
  }
}

void PipeStill::stop() {
  delete m_notifier;
  m_notifier = nullptr;
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}
