#include "platform/cast/PipeWireCast.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>
#include <sys/mman.h>
#include <unistd.h>
#include <array>
#include <chrono>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBytesPerPixel = 4;
constexpr std::size_t kParamBufferSize = 1024;
// One held by the reader, the others the desktop's to fill.
constexpr int kBuffers = 4;
constexpr int kFewestBuffers = 3;

constexpr std::uint32_t cursorMetaSize(int width, int height) {
  return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) +
         std::uint32_t(width) * std::uint32_t(height) * kBytesPerPixel;
}

// What the consumer takes: BGRx (or BGRA, the same bytes), any size, at most ten frames a second.
const spa_pod* enumFormat(spa_pod_builder& builder, QSize preferred) {
  spa_rectangle size{std::uint32_t(std::max(preferred.width(), 1)),
                     std::uint32_t(std::max(preferred.height(), 1))};
  spa_rectangle smallest{1, 1};
  spa_rectangle largest{PipeWireCast::kLargestFrame, PipeWireCast::kLargestFrame};
  spa_fraction anyRate{0, 1};
  spa_fraction capped{PipeWireCast::kFramesPerSecond, 1};
  spa_fraction slowest{0, 1};
  return static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                             SPA_VIDEO_FORMAT_BGRA),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&anyRate), SPA_FORMAT_VIDEO_maxFramerate,
      SPA_POD_CHOICE_RANGE_Fraction(&capped, &slowest, &capped)));
}

// The pages of the frame's rows read for part, out of this process's page tables again. A square
// read from a shared frame brings in whole pages, and the kernel maps their neighbours too: over
// a run the program would count every frame the desktop sent as its own. The frames themselves
// are the desktop's and stay as they are; the next read maps what it needs anew.
void forgetRows(const FrameView& frame, QRect part) {
  if (part.isEmpty() || !frame.bytes) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(frame.bytes) +
                     std::uintptr_t(part.top()) * std::uintptr_t(frame.stride);
  const auto end = first + std::uintptr_t(part.height()) * std::uintptr_t(frame.stride);
  // Whole pages of the frame's own only.
  const auto frameStart = reinterpret_cast<std::uintptr_t>(frame.bytes);
  const auto frameEnd =
      frameStart + std::uintptr_t(frame.size.height()) * std::uintptr_t(frame.stride);
  const std::uintptr_t from = (std::max(first, frameStart) + page - 1) / page * page;
  const std::uintptr_t to = std::min(end + page - 1, frameEnd) / page * page;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Shared memory only: no DMA-BUF, which would need a GPU to read. A few buffers, each with its
// cursor's meta block, which this process makes: the desktop's default of sixteen costs 9 MiB in
// cursor blocks alone, and a 10 Hz reader keeps one frame.
std::array<const spa_pod*, 3> bufferParams(spa_pod_builder& builder) {
  const auto buffers = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(kBuffers, kFewestBuffers, kBuffers), SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
  const auto header = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
  const auto cursor = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
      SPA_POD_CHOICE_RANGE_Int(
          cursorMetaSize(PipeWireCast::kLargestCursor, PipeWireCast::kLargestCursor),
          cursorMetaSize(1, 1),
          cursorMetaSize(PipeWireCast::kLargestCursor, PipeWireCast::kLargestCursor))));
  return {buffers, header, cursor};
}

}  // namespace

// The loop's lock, held for a scope.
class PipeWireCast::Lock {
 public:
  explicit Lock(pw_thread_loop* loop) : m_loop(loop) {
    if (m_loop) pw_thread_loop_lock(m_loop);
  }
  ~Lock() {
    if (m_loop) pw_thread_loop_unlock(m_loop);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  pw_thread_loop* m_loop;
};

struct PipeWireCast::Listeners {
  spa_hook core{};
  pw_core_events coreEvents{};
};

struct PipeWireCast::Stream {
  PipeWireCast* owner = nullptr;
  int index = 0;
  pw_stream* stream = nullptr;
  spa_hook listener{};
  pw_stream_events events{};
  QSize frameSize;
  pw_buffer* held = nullptr;  // the newest frame with pixels, kept dequeued
  FrameView view;             // held's pixels
  bool heldShared = false;    // held's pixels are the desktop's shared memory, mapped here
  bool streamed = false;
  // Since the first of the buffers that could not be read, none readable since.
  std::optional<std::chrono::steady_clock::time_point> unreadableSince;

  void onStateChanged(pw_stream_state state, const char* error);
  void onParamChanged(std::uint32_t id, const spa_pod* param);
  void onProcess();
  // What a buffer carries: pixels (into *pixels), a move of the pointer alone, or nothing that
  // can be read (why in *why).
  enum class Content { Pixels, PointerOnly, Unreadable };
  [[nodiscard]] Content contentOf(spa_buffer* buffer, FrameView* pixels, QString* why) const;
  [[nodiscard]] bool hasCursor(spa_buffer* buffer) const;
  void readCursor(spa_buffer* buffer);
};

void PipeWireCast::Stream::onStateChanged(pw_stream_state state, const char* error) {
  // A stream pauses after streaming only when its producer went away: the desktop does not pause
  // a cast, and the stream asks not to be moved to another.
  if (state == PW_STREAM_STATE_STREAMING) streamed = true;
  if (state == PW_STREAM_STATE_PAUSED && streamed)
    owner->end(u"stream %1 paused"_s.arg(index));
  else if (state == PW_STREAM_STATE_ERROR)
    owner->end(u"stream %1: %2"_s.arg(index).arg(QString::fromUtf8(error ? error : "error")));
  else if (state == PW_STREAM_STATE_UNCONNECTED)
    owner->end(u"stream %1 unconnected"_s.arg(index));
}

void PipeWireCast::Stream::onParamChanged(std::uint32_t id, const spa_pod* param) {
  if (id != SPA_PARAM_Format || !param) return;
  spa_video_info_raw format{};
  if (spa_format_video_raw_parse(param, &format) < 0) return;
  frameSize = QSize(int(format.size.width), int(format.size.height));
  owner->m_layout.setFrameSize(index, frameSize);
  ++owner->m_frameSerial;
  std::array<std::uint8_t, kParamBufferSize> bytes{};
  spa_pod_builder builder{};
  spa_pod_builder_init(&builder, bytes.data(), bytes.size());
  std::array<const spa_pod*, 3> params = bufferParams(builder);
  pw_stream_update_params(stream, params.data(), params.size());
}

PipeWireCast::Stream::Content PipeWireCast::Stream::contentOf(spa_buffer* buffer, FrameView* pixels,
                                                              QString* why) const {
  const spa_data* data = buffer->n_datas >= 1 ? &buffer->datas[0] : nullptr;
  const bool pointer = hasCursor(buffer);
  if (!data || !data->chunk) {
    *why = u"a buffer without data"_s;
    return pointer ? Content::PointerOnly : Content::Unreadable;
  }
  const spa_chunk& chunk = *data->chunk;
  const auto* header = static_cast<const spa_meta_header*>(
      spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
  // No pixels, and saying so: a move of the pointer alone (mutter sends it with size 0, and
  // newer ones flag it corrupted), or a frame the producer failed to draw.
  if (chunk.size == 0 || (chunk.flags & SPA_CHUNK_FLAG_CORRUPTED) ||
      (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED))) {
    *why = u"a buffer of no pixels and no pointer"_s;
    return pointer ? Content::PointerOnly : Content::Unreadable;
  }
  if ((data->type != SPA_DATA_MemPtr && data->type != SPA_DATA_MemFd) || !data->data ||
      frameSize.isEmpty()) {
    *why = u"a frame of memory that is not mapped"_s;
    return Content::Unreadable;
  }
  // A memfd may be shorter than the size its producer gives it.
  const std::uint64_t readable = data->type == SPA_DATA_MemFd
                                     ? fileBytesFrom(int(data->fd), data->mapoffset, data->maxsize)
                                     : data->maxsize;
  const std::optional<FrameView> frame =
      frameOfChunk({static_cast<const unsigned char*>(data->data), readable, chunk.offset,
                    chunk.size, chunk.stride},
                   frameSize);
  if (!frame) {
    *why = u"a frame of %1 bytes at %2, %3 a row, in %4 bytes of %5"_s.arg(chunk.size)
               .arg(chunk.offset)
               .arg(chunk.stride)
               .arg(readable)
               .arg(data->maxsize);
    return Content::Unreadable;
  }
  *pixels = *frame;
  return Content::Pixels;
}

bool PipeWireCast::Stream::hasCursor(spa_buffer* buffer) const {
  const auto* cursor = static_cast<const spa_meta_cursor*>(
      spa_buffer_find_meta_data(buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
  return cursor && spa_meta_cursor_is_valid(cursor);
}

void PipeWireCast::Stream::readCursor(spa_buffer* buffer) {
  const auto* cursor = static_cast<const spa_meta_cursor*>(
      spa_buffer_find_meta_data(buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
  if (!cursor || !spa_meta_cursor_is_valid(cursor)) return;
  // The pointer lies on the frame, or at most a cursor's size beside it where a producer gives
  // the image's corner: a position beyond that is no pointer of this desktop's.
  const QSize frame = frameSize.isEmpty() ? QSize(kLargestFrame, kLargestFrame) : frameSize;
  const std::int64_t x = cursor->position.x;
  const std::int64_t y = cursor->position.y;
  if (x < -kLargestCursor || y < -kLargestCursor || x >= frame.width() + kLargestCursor ||
      y >= frame.height() + kLargestCursor)
    return;
  owner->m_pointer = owner->m_layout.desktopPoint(index, QPoint(int(x), int(y)));
}

void PipeWireCast::Stream::onProcess() {
  pw_buffer* newest = nullptr;
  FrameView newestView;
  QString unreadable;
  bool alive = false;  // a frame or a move of the pointer came
  while (pw_buffer* buffer = pw_stream_dequeue_buffer(stream)) {
    readCursor(buffer->buffer);
    FrameView pixels;
    QString why;
    const Content content = contentOf(buffer->buffer, &pixels, &why);
    if (content != Content::Pixels) {
      if (content == Content::Unreadable)
        unreadable = why;
      else
        alive = true;
      pw_stream_queue_buffer(stream, buffer);
      continue;
    }
    if (newest) pw_stream_queue_buffer(stream, newest);
    newest = buffer;
    newestView = pixels;
  }
  if (newest || alive) {
    unreadableSince.reset();
  } else if (!unreadable.isEmpty()) {
    // Frames that keep coming and cannot be read: the stream has failed, though it runs. The
    // frame held grows old and would be taken for the screen.
    const auto now = std::chrono::steady_clock::now();
    if (!unreadableSince) unreadableSince = now;
    if (now - *unreadableSince >= kUnreadableBound)
      owner->end(
          u"stream %1 sent frames that cannot be read for %2 ms: %3"_s.arg(index)
              .arg(std::chrono::duration_cast<std::chrono::milliseconds>(now - *unreadableSince)
                       .count())
              .arg(unreadable));
  }
  if (!newest) return;
  const bool first = !held;
  if (held) pw_stream_queue_buffer(stream, held);
  held = newest;
  view = newestView;
  heldShared = newest->buffer->datas[0].type == SPA_DATA_MemFd;
  ++owner->m_frameSerial;
  if (first) owner->streamFramed();
}

PipeWireCast::PipeWireCast() = default;

PipeWireCast::~PipeWireCast() {
  close();
  if (m_initialised) pw_deinit();
}

bool PipeWireCast::open(int remoteFd, const std::vector<CastSource>& sources, Events events,
                        QString& error) {
  close();
  // PipeWire's library is loaded with the first stream, not with the program.
  if (!std::exchange(m_initialised, true)) pw_init(nullptr, nullptr);
  m_events = std::move(events);
  std::vector<QRect> places;
  for (const CastSource& source : sources) places.push_back(source.place);
  m_layout = CastLayout(places);
  m_lastGrab = {};
  m_pointer.reset();
  m_framed = m_ended = false;

  m_loop = pw_thread_loop_new("tintora-cast", nullptr);
  if (!m_loop) {
    if (remoteFd >= 0) ::close(remoteFd);
    error = u"no PipeWire loop"_s;
    return false;
  }
  // PipeWire locks each buffer it maps into memory by default, for real-time readers: here that
  // made the whole first frame and every cursor block resident, some 6 MiB, for a reader that
  // looks at a small square ten times a second.
  m_context = pw_context_new(pw_thread_loop_get_loop(m_loop),
                             pw_properties_new("mem.allow-mlock", "false", nullptr), 0);
  if (!m_context || pw_thread_loop_start(m_loop) < 0) {
    if (remoteFd >= 0) ::close(remoteFd);
    error = u"no PipeWire context"_s;
    close();
    return false;
  }
  Lock lock(m_loop);
  m_core = remoteFd >= 0 ? pw_context_connect_fd(m_context, remoteFd, nullptr, 0)
                         : pw_context_connect(m_context, nullptr, 0);
  if (!m_core) {
    error = u"PipeWire: %1"_s.arg(QString::fromLocal8Bit(strerror(errno)));
    return false;
  }
  m_listeners = std::make_unique<Listeners>();
  m_listeners->coreEvents.version = PW_VERSION_CORE_EVENTS;
  m_listeners->coreEvents.error = [](void* data, std::uint32_t id, int, int res,
                                     const char* message) {
    if (id == PW_ID_CORE)
      static_cast<PipeWireCast*>(data)->end(u"PipeWire: %1 (%2)"_s.arg(
          QString::fromUtf8(message), QString::fromUtf8(spa_strerror(res))));
  };
  pw_core_add_listener(m_core, &m_listeners->core, &m_listeners->coreEvents, this);

  for (std::size_t i = 0; i < sources.size(); ++i) {
    auto stream = std::make_unique<Stream>();
    stream->owner = this;
    stream->index = int(i);
    stream->stream =
        pw_stream_new(m_core, "tintora-screen",
                      pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                        "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!stream->stream) {
      error = u"no PipeWire stream"_s;
      return false;
    }
    stream->events.version = PW_VERSION_STREAM_EVENTS;
    stream->events.state_changed = [](void* data, pw_stream_state, pw_stream_state state,
                                      const char* message) {
      static_cast<Stream*>(data)->onStateChanged(state, message);
    };
    stream->events.param_changed = [](void* data, std::uint32_t id, const spa_pod* param) {
      static_cast<Stream*>(data)->onParamChanged(id, param);
    };
    stream->events.process = [](void* data) { static_cast<Stream*>(data)->onProcess(); };
    // Buffers go when the format changes or the producer leaves, their memory with them.
    stream->events.remove_buffer = [](void* data, pw_buffer* buffer) {
      auto* self = static_cast<Stream*>(data);
      if (self->held != buffer) return;
      self->held = nullptr;
      ++self->owner->m_frameSerial;
    };
    pw_stream_add_listener(stream->stream, &stream->listener, &stream->events, stream.get());

    std::array<std::uint8_t, kParamBufferSize> bytes{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, bytes.data(), bytes.size());
    const spa_pod* format = enumFormat(builder, sources[i].place.size());
    const int connected = pw_stream_connect(
        stream->stream, PW_DIRECTION_INPUT, sources[i].node,
        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), &format, 1);
    m_streams.push_back(std::move(stream));
    if (connected < 0) {
      error = u"PipeWire stream: %1"_s.arg(QString::fromUtf8(spa_strerror(connected)));
      return false;
    }
  }
  return true;
}

void PipeWireCast::close() {
  if (!m_loop) return;
  {
    Lock lock(m_loop);
    for (const std::unique_ptr<Stream>& stream : m_streams) {
      spa_hook_remove(&stream->listener);
      if (stream->held) pw_stream_queue_buffer(stream->stream, stream->held);
      pw_stream_disconnect(stream->stream);
      pw_stream_destroy(stream->stream);
    }
    m_streams.clear();
    if (m_core) {
      spa_hook_remove(&m_listeners->core);
      pw_core_disconnect(m_core);
      m_core = nullptr;
    }
  }
  pw_thread_loop_stop(m_loop);
  if (m_context) pw_context_destroy(m_context);
  m_context = nullptr;
  pw_thread_loop_destroy(m_loop);
  m_loop = nullptr;
  m_listeners.reset();
  m_lastGrab = {};
}

void PipeWireCast::streamFramed() {
  if (m_framed) return;
  for (const std::unique_ptr<Stream>& stream : m_streams)
    if (!stream->held) return;
  m_framed = true;
  if (m_events.framed) m_events.framed();
}

void PipeWireCast::end(const QString& why) {
  if (m_ended) return;
  m_ended = true;
  if (m_events.ended) m_events.ended(why);
}

std::optional<QPoint> PipeWireCast::pointer() {
  Lock lock(m_loop);
  return m_pointer;
}

QImage PipeWireCast::grab(QRect area) {
  if (area.isEmpty()) return {};
  Lock lock(m_loop);
  if (area == m_lastGrab.area && m_frameSerial == m_lastGrab.frameSerial &&
      !m_lastGrab.square.isNull())
    return m_lastGrab.square;
  QImage square(area.size(), QImage::Format_RGB32);
  square.fill(Qt::black);
  bool any = false;
  for (const std::unique_ptr<Stream>& stream : m_streams) {
    if (!stream->held) continue;
    any = true;
    const QRect place = m_layout.physicalRect(stream->index);
    copyFramePart(stream->view, place, area, square);
    if (stream->heldShared) forgetRows(stream->view, (area & place).translated(-place.topLeft()));
  }
  if (!any) return {};
  m_lastGrab = {area, m_frameSerial, square};
  return square;
}

QSize PipeWireCast::size() {
  Lock lock(m_loop);
  return m_layout.size();
}
