#pragma once
// A producer of known frames on a PipeWire daemon, standing in for the desktop's screen cast: a
// video source of BGRx frames in shared memory, rows padded, each pixel coded as (x, y, tag),
// and cursor metadata as the desktop sends it. It runs on a thread loop of its own, so the
// consumer under test shares nothing with it but the daemon.

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <sys/mman.h>
#include <unistd.h>
#include <QPoint>
#include <QSize>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>

#include "PipeWireClient.h"

class CastProducer {
 public:
  static constexpr int kPadding = 16;  // bytes after each row
  static constexpr int kCursorSize = 32;

  // The cursor meta of one frame: a new image with its hotspot, or only a position.
  struct Cursor {
    QPoint position;
    std::optional<QPoint> imageHotspot;
  };

  // What a lying producer says of a frame's chunk in place of the truth; a negative offset
  // counts from the buffer's end.
  struct Lie {
    std::optional<qint64> offset;
    std::optional<std::uint32_t> size;
    std::optional<std::int32_t> stride;
  };

  // fileBytes: where not negative, the producer makes its own buffers, as a desktop may, each a
  // memfd of so many bytes whatever size it declares (a frame's).
  explicit CastProducer(QSize size, qint64 fileBytes = -1) : m_size(size), m_fileBytes(fileBytes) {}
  ~CastProducer() { stop(); }
  CastProducer(const CastProducer&) = delete;
  CastProducer& operator=(const CastProducer&) = delete;

  // Connects to the default remote; the node id is known once the stream is paused.
  bool start() {
    if (!m_client.connect("cast-producer")) return false;
    const PipeWireClient::Lock lock(m_client);
    m_stream = pw_stream_new(m_client.core(), "cast-producer",
                             pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", nullptr));
    m_events.version = PW_VERSION_STREAM_EVENTS;
    m_events.state_changed = [](void* data, pw_stream_state, pw_stream_state state, const char*) {
      auto* self = static_cast<CastProducer*>(data);
      self->m_state = state;
      if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)
        self->m_node = pw_stream_get_node_id(self->m_stream);
    };
    m_events.param_changed = [](void* data, std::uint32_t id, const spa_pod* param) {
      if (id == SPA_PARAM_Format && param) static_cast<CastProducer*>(data)->agree();
    };
    if (m_fileBytes >= 0) {
      m_events.add_buffer = [](void* data, pw_buffer* buffer) {
        static_cast<CastProducer*>(data)->makeBuffer(buffer);
      };
      m_events.remove_buffer = [](void* data, pw_buffer* buffer) {
        static_cast<CastProducer*>(data)->dropBuffer(buffer);
      };
    }
    pw_stream_add_listener(m_stream, &m_listener, &m_events, this);
    std::array<std::uint8_t, 1024> bytes{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, bytes.data(), bytes.size());
    spa_rectangle size{std::uint32_t(m_size.width()), std::uint32_t(m_size.height())};
    spa_fraction rate{0, 1};
    spa_fraction fastest{60, 1};
    spa_fraction slowest{1, 1};
    const auto* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate), SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&fastest, &slowest, &fastest)));
    const int connected = pw_stream_connect(
        m_stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
        pw_stream_flags(PW_STREAM_FLAG_DRIVER | (m_fileBytes >= 0 ? PW_STREAM_FLAG_ALLOC_BUFFERS
                                                                  : PW_STREAM_FLAG_MAP_BUFFERS)),
        &format, 1);
    return connected >= 0;
  }

  void stop() {
    if (!m_client.connected()) return;
    {
      const PipeWireClient::Lock lock(m_client);
      if (m_stream) {
        spa_hook_remove(&m_listener);
        pw_stream_destroy(m_stream);
        m_stream = nullptr;
      }
    }
    m_client.disconnect();
  }

  [[nodiscard]] unsigned node() const { return m_node; }
  [[nodiscard]] bool streaming() const { return m_state == PW_STREAM_STATE_STREAMING; }

  // Sends one frame of pixels (x, y, tag), or, without tag, a buffer of cursor metadata alone;
  // with a lie, the frame's chunk says that. False while the stream is not streaming or no
  // buffer is free.
  bool send(std::optional<unsigned char> tag, std::optional<Cursor> cursor = std::nullopt,
            std::optional<Lie> lie = std::nullopt) {
    const PipeWireClient::Lock lock(m_client);
    pw_buffer* buffer = m_stream && streaming() ? pw_stream_dequeue_buffer(m_stream) : nullptr;
    if (buffer) {
      spa_buffer* spa = buffer->buffer;
      spa_data& data = spa->datas[0];
      const int stride = m_size.width() * 4 + kPadding;
      const std::uint32_t needed = std::uint32_t(stride * m_size.height());
      if (tag && data.data && data.maxsize >= needed) {
        auto* bytes = static_cast<unsigned char*>(data.data);
        // Only what the memory holds, which is less than it says for a short memfd.
        const std::uint32_t writable =
            m_fileBytes >= 0 ? std::min(data.maxsize, std::uint32_t(m_fileBytes)) : data.maxsize;
        std::memset(bytes, 0xee, writable);
        for (int y = 0; y < m_size.height() && std::uint32_t((y + 1) * stride) <= writable; ++y)
          for (int x = 0; x < m_size.width(); ++x) {
            unsigned char* pixel = bytes + y * stride + x * 4;
            pixel[0] = *tag;
            pixel[1] = static_cast<unsigned char>(y);
            pixel[2] = static_cast<unsigned char>(x);
            pixel[3] = 0;
          }
        data.chunk->offset = 0;
        data.chunk->stride = stride;
        data.chunk->size = needed;
        if (lie && lie->offset)
          data.chunk->offset =
              std::uint32_t(*lie->offset < 0 ? data.maxsize + *lie->offset : *lie->offset);
        if (lie && lie->size) data.chunk->size = *lie->size;
        if (lie && lie->stride) data.chunk->stride = *lie->stride;
      } else {
        data.chunk->size = 0;
      }
      writeCursor(spa, cursor);
      pw_stream_queue_buffer(m_stream, buffer);
    }
    return buffer != nullptr;
  }

 private:
  void agree() {
    std::array<std::uint8_t, 1024> bytes{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, bytes.data(), bytes.size());
    const int stride = m_size.width() * 4 + kPadding;
    const std::array<const spa_pod*, 2> params{
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_Int(4), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
            SPA_POD_Int(stride * m_size.height()), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(stride),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd))),
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size, SPA_POD_Int(cursorMetaSize())))};
    pw_stream_update_params(m_stream, const_cast<const spa_pod**>(params.data()), params.size());
  }

  // A buffer of the producer's own: a memfd of m_fileBytes, said to hold a whole frame.
  void makeBuffer(pw_buffer* buffer) {
    spa_data& data = buffer->buffer->datas[0];
    if (!(data.type & (1u << SPA_DATA_MemFd))) return;
    const int stride = m_size.width() * 4 + kPadding;
    data.type = SPA_DATA_MemFd;
    data.flags = SPA_DATA_FLAG_READWRITE;
    data.fd = memfd_create("cast-producer", MFD_CLOEXEC);
    data.mapoffset = 0;
    data.maxsize = std::uint32_t(stride * m_size.height());
    data.data = nullptr;
    if (data.fd < 0 || ftruncate(data.fd, m_fileBytes) != 0) return;
    void* mapped =
        mmap(nullptr, size_t(m_fileBytes), PROT_READ | PROT_WRITE, MAP_SHARED, int(data.fd), 0);
    if (mapped != MAP_FAILED) data.data = mapped;
  }

  void dropBuffer(pw_buffer* buffer) {
    spa_data& data = buffer->buffer->datas[0];
    if (data.data) munmap(data.data, size_t(m_fileBytes));
    if (data.fd >= 0) ::close(int(data.fd));
    data.data = nullptr;
    data.fd = -1;
  }

  static constexpr int cursorMetaSize() {
    return int(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + kCursorSize * kCursorSize * 4;
  }

  static void writeCursor(spa_buffer* spa, const std::optional<Cursor>& cursor) {
    auto* meta = static_cast<spa_meta_cursor*>(
        spa_buffer_find_meta_data(spa, SPA_META_Cursor, sizeof(spa_meta_cursor)));
    if (!meta) return;
    meta->id = cursor ? 1 : 0;
    if (!cursor) return;
    meta->position = {cursor->position.x(), cursor->position.y()};
    meta->flags = 0;
    if (!cursor->imageHotspot) {
      // As the desktop sends a move alone: no image, and a hotspot of 0,0.
      meta->hotspot = {0, 0};
      meta->bitmap_offset = 0;
      return;
    }
    meta->hotspot = {cursor->imageHotspot->x(), cursor->imageHotspot->y()};
    meta->bitmap_offset = sizeof(spa_meta_cursor);
    auto* bitmap = SPA_PTROFF(meta, meta->bitmap_offset, spa_meta_bitmap);
    bitmap->format = SPA_VIDEO_FORMAT_BGRA;
    bitmap->size = {kCursorSize, kCursorSize};
    bitmap->stride = kCursorSize * 4;
    bitmap->offset = sizeof(spa_meta_bitmap);
  }

  QSize m_size;
  qint64 m_fileBytes = -1;
  PipeWireClient m_client;
  pw_stream* m_stream = nullptr;
  spa_hook m_listener{};
  pw_stream_events m_events{};
  std::atomic<unsigned> m_node{SPA_ID_INVALID};
  std::atomic<pw_stream_state> m_state{PW_STREAM_STATE_UNCONNECTED};
};
