#pragma once
// The screen cast's frames, from PipeWire: one input stream a monitor, on a PipeWire loop with a
// thread of its own (pw_thread_loop). Each stream keeps its newest frame dequeued and gives the
// one before back to the producer as a newer one comes, so that a poll reads the few pixels it
// needs straight from the shared buffer, under the loop's lock, and no frame is ever copied
// whole. Buffers that carry only the pointer (no pixels) go back at once. Frames are asked for
// as BGRx in shared memory (MemFd, or plain memory), at most ten a second. Nothing that the
// producer says of a frame is trusted: only rows that lie whole inside the memory really there
// (a memfd may be shorter than its declared size) are read, and a stream whose frames keep coming
// unreadable for kUnreadableBound ends as a stream that stopped.
//
// The pointer comes from the cursor metadata that the producer attaches to the buffers: its
// position in the frame is the pointer's own point (mutter 43: moved to 400,250, it says 400,250;
// the hotspot only places the cursor's image around it, and reads 0,0 on moves without an image),
// on the stream where it was seen last; a position beyond its frame (by more than a cursor's
// image) is none.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/cast/CastFrames.h"

struct pw_thread_loop;
struct pw_context;
struct pw_core;

// One stream of the cast: PipeWire's node and the monitor's place in the desktop's layout.
struct CastSource {
  unsigned node = 0;
  QRect place;
};

class PipeWireCast {
 public:
  // Called on the loop's thread, without the loop's lock held by the caller's code.
  struct Events {
    std::function<void()> framed;               // every stream has its first frame
    std::function<void(const QString&)> ended;  // a stream or the connection ended
  };

  // Frames wider or higher than this are not asked for.
  static constexpr int kLargestFrame = 16384;
  static constexpr int kFramesPerSecond = 10;
  // Cursor images up to this size: the producer attaches no cursor at all to a smaller block.
  static constexpr int kLargestCursor = 384;
  // A stream whose frames cannot be read for this long has failed: it ends as a stopped one.
  static constexpr std::chrono::milliseconds kUnreadableBound{1000};

  PipeWireCast();
  ~PipeWireCast();
  PipeWireCast(const PipeWireCast&) = delete;
  PipeWireCast& operator=(const PipeWireCast&) = delete;

  // remoteFd: the portal's PipeWire remote, taken over; -1 for the default remote. False, with
  // the reason in error, when PipeWire cannot be reached.
  bool open(int remoteFd, const std::vector<CastSource>& sources, Events events, QString& error);
  // Ends the streams and the connection at once; open() may follow.
  void close();

  // Readings of the newest frames, in physical pixels of the whole desktop.
  [[nodiscard]] std::optional<QPoint> pointer();
  [[nodiscard]] QImage grab(QRect area);
  [[nodiscard]] QSize size();

 private:
  struct Stream;
  struct Listeners;
  class Lock;

  void streamFramed();
  void end(const QString& why);

  pw_thread_loop* m_loop = nullptr;
  pw_context* m_context = nullptr;
  pw_core* m_core = nullptr;
  std::unique_ptr<Listeners> m_listeners;
  std::vector<std::unique_ptr<Stream>> m_streams;
  Events m_events;
  bool m_initialised = false;  // pw_init() was called
  // The last square grabbed, the caller's: a still pointer over a still screen asks for it
  // again at every poll, and it is the same until a frame comes.
  struct LastGrab {
    QRect area;
    std::uint64_t frameSerial = 0;
    QImage square;
  } m_lastGrab;
  // The rest is the loop's: read and written under its lock.
  CastLayout m_layout;
  std::uint64_t m_frameSerial = 0;  // counts every change of a held frame or of the layout
  std::optional<QPoint> m_pointer;
  bool m_framed = false;
  bool m_ended = false;
};
