// The wlroots capture against a compositor of the test's own (libwayland-server, in a thread): a
// region copied into shared memory upright and y-inverted, an area partly off the output, and a
// compositor that stalls before or after the buffer offer, fails the frame, offers a buffer far
// larger than its output or has no screencopy at all. Every failure comes within the capture's
// bounded wait, with its reason.

#include <wayland-server.h>
// Generated from the protocol's description at build time; its interfaces are the back end's.
#include <wlr-screencopy-server.h>

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/wlr/ShmImage.h"
#include "platform/wlr/WlrCapture.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kOutputWidth = 64;
constexpr int kOutputHeight = 48;
constexpr int kDispatchMs = 10;

// What the compositor does with a frame.
enum class Frames { Copy, CopyInverted, Stall, StallCopy, Fail, Huge };

// A pixel of the output as the compositor copies it: its place in its red and green.
QRgb outputPixel(int x, int y) {
  return qRgb(x, y, 7);
}

class FakeCompositor {
 public:
  FakeCompositor(const QString& runtime, bool screencopy, Frames frames) : m_frames(frames) {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("WAYLAND_DISPLAY", "wayland-fake");
    m_display = wl_display_create();
    wl_display_add_socket(m_display, "wayland-fake");
    wl_display_init_shm(m_display);
    wl_global_create(m_display, &wl_output_interface, 3, this, &FakeCompositor::bindOutput);
    if (screencopy)
      wl_global_create(m_display, &zwlr_screencopy_manager_v1_interface, 3, this,
                       &FakeCompositor::bindManager);
    m_thread = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(m_display);
      while (!m_stop) {
        wl_event_loop_dispatch(loop, kDispatchMs);
        wl_display_flush_clients(m_display);
      }
    });
  }
  ~FakeCompositor() {
    m_stop = true;
    m_thread.join();
    wl_display_destroy_clients(m_display);
    wl_display_destroy(m_display);
  }
  FakeCompositor(const FakeCompositor&) = delete;
  FakeCompositor& operator=(const FakeCompositor&) = delete;

 private:
  struct Region {
    FakeCompositor* compositor;
    QRect rect;
  };

  static void bindOutput(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* output = wl_resource_create(client, &wl_output_interface, int(version), id);
    static const struct wl_output_interface implementation = {
        [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }};
    wl_resource_set_implementation(output, &implementation, nullptr, nullptr);
    wl_output_send_geometry(output, 0, 0, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "test", "test",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT, kOutputWidth, kOutputHeight, 60000);
    wl_output_send_scale(output, 1);
    wl_output_send_done(output);
  }

  static void bindManager(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* manager =
        wl_resource_create(client, &zwlr_screencopy_manager_v1_interface, int(version), id);
    static const struct zwlr_screencopy_manager_v1_interface implementation = {
        [](wl_client* c, wl_resource* m, std::uint32_t frame, std::int32_t, wl_resource*) {
          captureRegion(c, m, frame, QRect(0, 0, kOutputWidth, kOutputHeight));
        },
        [](wl_client* c, wl_resource* m, std::uint32_t frame, std::int32_t, wl_resource*,
           std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
          captureRegion(c, m, frame,
                        QRect(x, y, width, height) & QRect(0, 0, kOutputWidth, kOutputHeight));
        },
        [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
    };
    wl_resource_set_implementation(manager, &implementation, data, nullptr);
  }

  static void captureRegion(wl_client* client, wl_resource* manager, std::uint32_t id, QRect rect) {
    auto* self = static_cast<FakeCompositor*>(wl_resource_get_user_data(manager));
    wl_resource* frame = wl_resource_create(client, &zwlr_screencopy_frame_v1_interface,
                                            wl_resource_get_version(manager), id);
    static const struct zwlr_screencopy_frame_v1_interface implementation = {
        &FakeCompositor::copy,
        [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
        &FakeCompositor::copy,
    };
    wl_resource_set_implementation(
        frame, &implementation, new Region{self, rect}, [](wl_resource* resource) {
          delete static_cast<Region*>(wl_resource_get_user_data(resource));
        });
    switch (self->m_frames) {
      case Frames::Stall:
        return;
      case Frames::Fail:
        return zwlr_screencopy_frame_v1_send_failed(frame);
      case Frames::Huge:
        zwlr_screencopy_frame_v1_send_buffer(frame, WL_SHM_FORMAT_XRGB8888, 100000, 100000, 400000);
        break;
      default:
        zwlr_screencopy_frame_v1_send_buffer(
            frame, WL_SHM_FORMAT_XRGB8888, std::uint32_t(rect.width()),
            std::uint32_t(rect.height()), std::uint32_t(rect.width() * 4));
    }
    zwlr_screencopy_frame_v1_send_buffer_done(frame);
  }

  static void copy(wl_client*, wl_resource* frame, wl_resource* buffer) {
    const auto* region = static_cast<Region*>(wl_resource_get_user_data(frame));
    const Frames frames = region->compositor->m_frames;
    if (frames == Frames::StallCopy) return;
    wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
    if (!shm) return zwlr_screencopy_frame_v1_send_failed(frame);
    const bool inverted = frames == Frames::CopyInverted;
    wl_shm_buffer_begin_access(shm);
    auto* data = static_cast<uchar*>(wl_shm_buffer_get_data(shm));
    const int stride = wl_shm_buffer_get_stride(shm);
    const QRect rect = region->rect;
    for (int y = 0; y < rect.height(); ++y) {
      auto* row =
          reinterpret_cast<quint32*>(data + stride * (inverted ? rect.height() - 1 - y : y));
      for (int x = 0; x < rect.width(); ++x) row[x] = outputPixel(rect.x() + x, rect.y() + y);
    }
    wl_shm_buffer_end_access(shm);
    zwlr_screencopy_frame_v1_send_flags(frame,
                                        inverted ? ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT : 0);
    zwlr_screencopy_frame_v1_send_ready(frame, 0, 0, 0);
  }

  Frames m_frames;
  wl_display* m_display = nullptr;
  std::atomic<bool> m_stop = false;
  std::thread m_thread;
};

}  // namespace

class TestWlrScreencopy : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void copies_data();
  void copies();
  void failures_data();
  void failures();
};

void TestWlrScreencopy::copies_data() {
  QTest::addColumn<bool>("inverted");
  QTest::addColumn<QRect>("area");
  QTest::newRow("upright") << false << QRect(10, 5, 4, 3);
  QTest::newRow("y-inverted") << true << QRect(10, 5, 4, 3);
  QTest::newRow("past the output's corner") << true << QRect(61, 45, 5, 5);
}

void TestWlrScreencopy::copies() {
  QFETCH(bool, inverted);
  QFETCH(QRect, area);
  QTemporaryDir runtime;
  FakeCompositor compositor(runtime.path(), true, inverted ? Frames::CopyInverted : Frames::Copy);
  WlrCapture capture;
  QVERIFY2(capture.open(), qPrintable(capture.failure()));
  QCOMPARE(capture.size(), QSize(kOutputWidth, kOutputHeight));
  // Twice: the second copy goes into the first one's buffer.
  for (int round = 0; round < 2; ++round) {
    const QImage got = capture.capture(area);
    QVERIFY2(!got.isNull(), qPrintable(capture.failure()));
    QCOMPARE(got.size(), area.size());
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x) {
        const QPoint at = area.topLeft() + QPoint(x, y);
        const bool on = QRect(0, 0, kOutputWidth, kOutputHeight).contains(at);
        QCOMPARE(got.pixel(x, y), on ? outputPixel(at.x(), at.y()) : qRgb(0, 0, 0));
      }
  }
}

void TestWlrScreencopy::failures_data() {
  QTest::addColumn<bool>("screencopy");
  QTest::addColumn<int>("frames");
  QTest::addColumn<QString>("failure");
  QTest::newRow("no screencopy") << false << int(Frames::Copy)
                                 << u"the compositor offers no zwlr_screencopy_manager_v1"_s;
  QTest::newRow("stalls before the offer")
      << true << int(Frames::Stall) << u"the compositor sent no frame in time"_s;
  QTest::newRow("stalls after the copy request")
      << true << int(Frames::StallCopy) << u"the compositor sent no frame in time"_s;
  QTest::newRow("fails") << true << int(Frames::Fail) << u"the compositor failed the capture"_s;
  QTest::newRow("huge buffer") << true << int(Frames::Huge)
                               << u"the compositor offers a buffer unlike the output"_s;
}

void TestWlrScreencopy::failures() {
  QFETCH(bool, screencopy);
  QFETCH(int, frames);
  QFETCH(QString, failure);
  QTemporaryDir runtime;
  FakeCompositor compositor(runtime.path(), screencopy, Frames(frames));
  WlrCapture capture;
  if (!screencopy) {
    QVERIFY(!capture.open());
    QCOMPARE(capture.failure(), failure);
    return;
  }
  QVERIFY2(capture.open(), qPrintable(capture.failure()));
  QVERIFY(capture.capture(QRect(10, 5, 4, 3)).isNull());
  QCOMPARE(capture.failure(), failure);
}

QTEST_GUILESS_MAIN(TestWlrScreencopy)
#include "tst_wlrscreencopy.moc"
