#pragma once
// KWin's still, as it comes: its results describe raw pixels (size, bytes per row, a QImage
// format) that it then writes into a pipe. Neither is trusted: the description is checked before
// anything is allocated, and the pipe is read without blocking, row by row into a picture made
// beforehand, to the last byte described: by the event loop for a large still (PipeStill), or
// within a bound for a small area (readRawPicture).

#include <QByteArray>
#include <QDBusMessage>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <chrono>
#include <optional>

class QSocketNotifier;

struct RawLayout {
  QSize size;
  QImage::Format format = QImage::Format_Invalid;
  qint64 stride = 0;    // bytes per row in the pipe
  qint64 rowBytes = 0;  // of them, the pixels'
};

// A call of KWin's ScreenShot2 interface: method with its arguments, then the options every
// capture of the program's takes and the pipe's write end (the message's copy, the only one). The
// read end, non-blocking, is the caller's to close. Nothing where no pipe could be made.
struct ScreenShotCall {
  QDBusMessage message;
  int readEnd = -1;
};
[[nodiscard]] std::optional<ScreenShotCall> screenShotCall(const QString& method,
                                                           const QList<QVariant>& arguments = {});

// The layout that KWin's results describe, or nothing, with why in *why. byteLimit: the most
// bytes that the still's picture may take.
[[nodiscard]] std::optional<RawLayout> rawLayout(const QVariantMap& results, qint64 byteLimit,
                                                 QString* why);

// The rows of a raw picture as they come from a pipe, into the picture.
class RawRows {
 public:
  explicit RawRows(const RawLayout& layout);

  enum class Step { More, Done, Broken };
  // Reads what the pipe holds now, at most budget bytes; on Broken, *why says why.
  [[nodiscard]] Step readSome(int fd, qint64 budget, QString* why);
  // Null where no memory was had for it.
  [[nodiscard]] const QImage& picture() const { return m_picture; }

 private:
  RawLayout m_layout;
  QImage m_picture;
  QByteArray m_padding;  // where the bytes past each row's pixels go
  qint64 m_received = 0;
  qint64 m_total = 0;
};

// The picture from the pipe's non-blocking read end (which stays the caller's), waiting at most
// bound for the rest of it; nothing, with why in *why, when it does not come whole in time.
[[nodiscard]] std::optional<QImage> readRawPicture(int fd, const RawLayout& layout,
                                                   std::chrono::milliseconds bound, QString* why);

// Reads the still from the pipe's read end, which it owns; ends in done or broken, once.
class PipeStill : public QObject {
  Q_OBJECT
 public:
  PipeStill(int readEnd, const RawLayout& layout, QObject* parent = nullptr);
  ~PipeStill() override;
  PipeStill(const PipeStill&) = delete;
  PipeStill& operator=(const PipeStill&) = delete;

  // Starts reading, or ends at once where the picture cannot be made.
  void start();
  // Reads no more, and closes the pipe: KWin's writer stops at once.
  void stop();

 Q_SIGNALS:
  void done(const QImage& still);
  void broken(const QString& why);

 private:
  void readSome();

  int m_fd;
  RawRows m_rows;
  QSocketNotifier* m_notifier = nullptr;
};
