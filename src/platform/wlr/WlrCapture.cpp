#include "platform/wlr/WlrCapture.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
// Generated from the protocols' descriptions at build time.
#include <wlr-screencopy-client.h>
#include <xdg-output-client.h>

#include <QPainter>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/wlr/OutputLayout.h"
#include "platform/wlr/ShmImage.h"

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

// The versions whose events are handled here.
constexpr std::uint32_t kOutputVersion = 3;
constexpr std::uint32_t kXdgOutputManagerVersion = 2;
constexpr std::uint32_t kScreencopyVersion = 3;
// screencopy sends buffer_done from this version on; before it the shm buffer event alone.
constexpr std::uint32_t kBufferDoneSince = 3;
// The most a shared-memory row may hold beyond 32-bit pixels, for alignment.
constexpr int kMaxBytesPerPixel = 4;
constexpr int kMaxRowPadding = 4096;

struct Output {
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  QPoint logicalPosition;
  QSize logicalSize;
  bool hasLogical = false;
  QSize mode;
  int scale = 1;
  std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
};

// One frame's news.
struct Frame {
  bool shmOffered = false;
  std::uint32_t format = 0;
  QSize size;
  int stride = 0;
  bool buffersDone = false;
  bool yInverted = false;
  bool ready = false;
  bool failed = false;
};

void noop() {}

}  // namespace

struct WlrCapture::Connection {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  zwlr_screencopy_manager_v1* manager = nullptr;
  std::uint32_t managerVersion = 0;
  zxdg_output_manager_v1* xdgManager = nullptr;
  std::vector<std::unique_ptr<Output>> outputs;
  std::vector<OutputPlace> places;
  QSize size;
  bool timedOut = false;

  // The buffer of the last capture, used again for one of the same shape.
  wl_buffer* buffer = nullptr;
  void* data = MAP_FAILED;
  std::size_t bytes = 0;
  std::uint32_t bufferFormat = 0;
  QSize bufferSize;
  int bufferStride = 0;

  ~Connection() {
    dropBuffer();
    for (const std::unique_ptr<Output>& output : outputs) {
      if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
      if (output->output) wl_output_destroy(output->output);
    }
    if (xdgManager) zxdg_output_manager_v1_destroy(xdgManager);
    if (manager) zwlr_screencopy_manager_v1_destroy(manager);
    if (shm) wl_shm_destroy(shm);
    if (registry) wl_registry_destroy(registry);
    if (display) wl_display_disconnect(display);
  }

  void dropBuffer() {
    if (buffer) wl_buffer_destroy(buffer);
    if (data != MAP_FAILED) munmap(data, bytes);
    buffer = nullptr;
    data = MAP_FAILED;
    bytes = 0;
  }

  // Dispatches the connection's events until done() or the deadline; false on a timeout
  // (timedOut) or a broken connection.
  bool waitFor(const std::function<bool()>& done, Clock::time_point deadline) {
    timedOut = false;
    while (!done()) {
      if (wl_display_get_error(display)) return false;
      if (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) return false;
        continue;
      }
      if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd readable{wl_display_get_fd(display), POLLIN, 0};
      const int polled = left > 0 ? ::poll(&readable, 1, int(left)) : 0;
      if (polled <= 0) {
        wl_display_cancel_read(display);
        if (polled < 0 && errno == EINTR) continue;
        timedOut = polled == 0;
        return false;
      }
      if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
        return false;
    }
    return true;
  }

  bool roundtrip(Clock::time_point deadline) {
    bool done = false;
    static const wl_callback_listener listener = {
        [](void* flag, wl_callback* callback, std::uint32_t) {
          *static_cast<bool*>(flag) = true;
          wl_callback_destroy(callback);
        }};
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &listener, &done);
    if (waitFor([&done] { return done; }, deadline)) return true;
    // Its answer may still come, to a flag gone by then.
    wl_callback_destroy(callback);
    return false;
  }

  static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);

  bool makeBuffer(const Frame& frame) {
    if (buffer && bufferFormat == frame.format && bufferSize == frame.size &&
        bufferStride == frame.stride)
      return true;
    dropBuffer();
    const std::size_t wanted = std::size_t(frame.stride) * std::size_t(frame.size.height());
    const int fd = memfd_create("tintora-screencopy", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, off_t(wanted)) != 0) {
      ::close(fd);
      return false;
    }
    data = mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
      ::close(fd);
      return false;
    }
    bytes = wanted;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, std::int32_t(wanted));
    buffer = wl_shm_pool_create_buffer(pool, 0, frame.size.width(), frame.size.height(),
                                       frame.stride, frame.format);
    wl_shm_pool_destroy(pool);
    ::close(fd);
    bufferFormat = frame.format;
    bufferSize = frame.size;
    bufferStride = frame.stride;
    return buffer != nullptr;
  }
};

namespace {

const wl_output_listener kOutputListener = {
    // geometry: only the transform matters here
    [](void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
       const char*, const char*,
       std::int32_t transform) { static_cast<Output*>(data)->transform = transform; },
    [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
       std::int32_t) {
      if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<Output*>(data)->mode = QSize(width, height);
    },
    [](void*, wl_output*) { noop(); },
    [](void* data, wl_output*, std::int32_t factor) { static_cast<Output*>(data)->scale = factor; },
    [](void*, wl_output*, const char*) { noop(); },
    [](void*, wl_output*, const char*) { noop(); },
};

const zxdg_output_v1_listener kXdgOutputListener = {
    [](void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
      static_cast<Output*>(data)->logicalPosition = QPoint(x, y);
    },
    [](void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
      auto* output = static_cast<Output*>(data);
      output->logicalSize = QSize(width, height);
      output->hasLogical = true;
    },
    [](void*, zxdg_output_v1*) { noop(); },
    [](void*, zxdg_output_v1*, const char*) { noop(); },
    [](void*, zxdg_output_v1*, const char*) { noop(); },
};

const zwlr_screencopy_frame_v1_listener kFrameListener = {
    [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
       std::uint32_t height, std::uint32_t stride) {
      auto* frame = static_cast<Frame*>(data);
      if (frame->shmOffered || !isReadableShmFormat(format)) return;
      frame->shmOffered = true;
      frame->format = format;
      frame->size = QSize(int(width), int(height));
      frame->stride = int(stride);
    },
    [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
      static_cast<Frame*>(data)->yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
    },
    [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
      static_cast<Frame*>(data)->ready = true;
    },
    [](void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->failed = true; },
    [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
       std::uint32_t) { noop(); },
    [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) { noop(); },
    [](void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->buffersDone = true; },
};

}  // namespace

void WlrCapture::Connection::onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                                      const char* interface, std::uint32_t version) {
  auto* c = static_cast<Connection*>(data);
  const auto bind = [&](const wl_interface* kind, std::uint32_t highest) {
    return wl_registry_bind(registry, name, kind, std::min(version, highest));
  };
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && !c->shm) {
    c->shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 &&
             !c->manager) {
    c->managerVersion = std::min(version, kScreencopyVersion);
    c->manager = static_cast<zwlr_screencopy_manager_v1*>(
        bind(&zwlr_screencopy_manager_v1_interface, kScreencopyVersion));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !c->xdgManager) {
    c->xdgManager = static_cast<zxdg_output_manager_v1*>(
        bind(&zxdg_output_manager_v1_interface, kXdgOutputManagerVersion));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto output = std::make_unique<Output>();
    output->output = static_cast<wl_output*>(bind(&wl_output_interface, kOutputVersion));
    wl_output_add_listener(output->output, &kOutputListener, output.get());
    c->outputs.push_back(std::move(output));
  }
}

namespace {

const wl_registry_listener kRegistryListener = {
    &WlrCapture::Connection::onGlobal,
    // An output that goes while the picker runs fails the captures from it; the next pick
    // connects anew.
    [](void*, wl_registry*, std::uint32_t) { noop(); },
};

}  // namespace

WlrCapture::WlrCapture() = default;
WlrCapture::~WlrCapture() = default;

bool WlrCapture::fail(const QString& why) {
  m_failure = why;
  return false;
}

QImage WlrCapture::failed(const QString& why) {
  m_failure = why;
  return {};
}

bool WlrCapture::open() {
  if (m_connection) return true;
  auto c = std::make_unique<Connection>();
  c->display = wl_display_connect(nullptr);
  if (!c->display) return fail(u"no Wayland display to connect to"_s);
  const Clock::time_point deadline = Clock::now() + kOpenTimeout;
  c->registry = wl_display_get_registry(c->display);
  wl_registry_add_listener(c->registry, &kRegistryListener, c.get());
  // The globals, then what the outputs tell once bound.
  if (!c->roundtrip(deadline))
    return fail(c->timedOut ? u"the compositor does not answer"_s
                            : u"the connection to the compositor broke"_s);
  if (!c->manager) return fail(u"the compositor offers no zwlr_screencopy_manager_v1"_s);
  if (!c->shm) return fail(u"the compositor offers no wl_shm"_s);
  if (c->outputs.empty()) return fail(u"the compositor shows no output"_s);
  if (c->xdgManager) {
    for (const std::unique_ptr<Output>& output : c->outputs) {
      output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(c->xdgManager, output->output);
      zxdg_output_v1_add_listener(output->xdgOutput, &kXdgOutputListener, output.get());
    }
  }
  if (!c->roundtrip(deadline))
    return fail(c->timedOut ? u"the compositor does not describe its outputs in time"_s
                            : u"the connection to the compositor broke"_s);
  for (const std::unique_ptr<Output>& output : c->outputs) {
    if (output->transform != WL_OUTPUT_TRANSFORM_NORMAL)
      return fail(u"an output is turned or mirrored"_s);
    if (output->mode.isEmpty()) return fail(u"an output tells no current mode"_s);
    // Without xdg-output, one output alone is known to lie at the origin.
    if (!output->hasLogical) {
      if (c->outputs.size() > 1) return fail(u"the compositor offers no xdg-output"_s);
      output->logicalSize = output->mode / std::max(1, output->scale);
    }
    c->places.push_back({QRect(output->logicalPosition, output->logicalSize), output->mode});
  }
  c->size = desktopSize(c->places);
  m_connection = std::move(c);
  m_failure.clear();
  return true;
}

void WlrCapture::close() {
  m_connection.reset();
}

QSize WlrCapture::size() const {
  return m_connection ? m_connection->size : QSize();
}

QImage WlrCapture::capture(QRect area) {
  if (!m_connection) return failed(u"not connected"_s);
  if (area.isEmpty()) return {};
  Connection& c = *m_connection;
  QImage picture(area.size(), QImage::Format_RGB32);
  picture.fill(Qt::black);
  const Clock::time_point deadline = Clock::now() + kAnswerTimeout;
  for (CapturePart part : captureParts(area, c.places)) {
    const Output& output = *c.outputs[std::size_t(part.output)];
    QImage copied;
    // Twice at most: a region whose copy misses some wanted pixels (a fractional scale's
    // rounding) is taken again as the whole output.
    for (bool whole : {false, true}) {
      if (whole) {
        part.region = QRect(QPoint(0, 0), c.places[std::size_t(part.output)].logical.size());
        part.bufferOrigin = QPoint(0, 0);
      }
      Frame frame;
      zwlr_screencopy_frame_v1* request = zwlr_screencopy_manager_v1_capture_output_region(
          c.manager, 0, output.output, part.region.x(), part.region.y(), part.region.width(),
          part.region.height());
      zwlr_screencopy_frame_v1_add_listener(request, &kFrameListener, &frame);
      const bool offered = c.waitFor(
          [&frame, &c] {
            return frame.failed ||
                   (frame.shmOffered && (c.managerVersion < kBufferDoneSince || frame.buffersDone));
          },
          deadline);
      // A buffer larger than the output, or rows much longer than its pixels, is no copy of it.
      const QSize mode = output.mode;
      const bool plausible =
          frame.size.width() <= mode.width() && frame.size.height() <= mode.height() &&
          frame.stride <= frame.size.width() * kMaxBytesPerPixel + kMaxRowPadding;
      const bool usable = offered && !frame.failed && frame.shmOffered && plausible;
      const bool made = usable && c.makeBuffer(frame);
      bool copiedOk = false;
      if (made) {
        zwlr_screencopy_frame_v1_copy(request, c.buffer);
        copiedOk =
            c.waitFor([&frame] { return frame.ready || frame.failed; }, deadline) && frame.ready;
      }
      zwlr_screencopy_frame_v1_destroy(request);
      if (!copiedOk) {
        if (c.timedOut) return failed(u"the compositor sent no frame in time"_s);
        if (wl_display_get_error(c.display))
          return failed(u"the connection to the compositor broke"_s);
        if (offered && !frame.failed && !frame.shmOffered)
          return failed(u"the compositor offers no shared-memory format read here"_s);
        if (offered && !frame.failed && !plausible)
          return failed(u"the compositor offers a buffer unlike the output"_s);
        if (usable && !made) return failed(u"no shared memory for the copy"_s);
        return failed(u"the compositor failed the capture"_s);
      }
      copied = imageOfShmBuffer(static_cast<const uchar*>(c.data), qsizetype(c.bytes), frame.size,
                                frame.stride, frame.format, frame.yInverted);
      if (copied.rect().contains(part.pixels.translated(-part.bufferOrigin))) break;
      copied = QImage();
    }
    if (copied.isNull()) return failed(u"the compositor's copy misses the pixels asked for"_s);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(part.target, copied, part.pixels.translated(-part.bufferOrigin));
  }
  return picture;
}
