// Where the streamed frames lie on the desktop, and the square read out of one.

#include <sys/mman.h>
#include <unistd.h>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/cast/CastFrames.h"

using namespace Qt::StringLiterals;

namespace {

// A BGRx frame whose pixel (x, y) is the colour (x, y, 7), with rows padded by junk bytes.
struct CodedFrame {
  CodedFrame(QSize size, int stride) : bytes(qsizetype(stride) * size.height(), char(0xee)) {
    view = {reinterpret_cast<const unsigned char*>(bytes.constData()), stride, size};
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        char* pixel = bytes.data() + qsizetype(y) * stride + x * 4;
        pixel[0] = 7;
        pixel[1] = char(y);
        pixel[2] = char(x);
        pixel[3] = char(0x55);  // x: no alpha, whatever it holds
      }
  }
  QByteArray bytes;
  FrameView view;
};

// A buffer of a producer's: maxsize bytes mapped, from the heap (exactly so many, so that the
// sanitizer sees a read past them) or from a memfd that holds fileBytes of them.
class MappedBuffer {
 public:
  MappedBuffer(std::size_t maxsize, qint64 fileBytes) : m_size(maxsize) {
    if (fileBytes < 0) {
      m_heap = std::make_unique<unsigned char[]>(maxsize);
      m_bytes = m_heap.get();
      return;
    }
    m_fd = memfd_create("tst_castframes", MFD_CLOEXEC);
    if (m_fd < 0 || ftruncate(m_fd, fileBytes) != 0) return;
    void* mapped = mmap(nullptr, maxsize, PROT_READ, MAP_SHARED, m_fd, 0);
    if (mapped != MAP_FAILED) m_bytes = static_cast<unsigned char*>(mapped);
  }
  ~MappedBuffer() {
    if (!m_heap && m_bytes) munmap(m_bytes, m_size);
    if (m_fd >= 0) ::close(m_fd);
  }
  MappedBuffer(const MappedBuffer&) = delete;
  MappedBuffer& operator=(const MappedBuffer&) = delete;

  [[nodiscard]] const unsigned char* bytes() const { return m_bytes; }
  // What the memory really holds of the mapping.
  [[nodiscard]] std::uint64_t readable() const {
    return m_heap ? m_size : fileBytesFrom(m_fd, 0, m_size);
  }

 private:
  std::size_t m_size;
  std::unique_ptr<unsigned char[]> m_heap;
  int m_fd = -1;
  unsigned char* m_bytes = nullptr;
};

}  // namespace

class TestCastFrames : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void square_data();
  void square();
  void chunk_data();
  void chunk();
  void layout_data();
  void layout();
  void frameSizeScalesPlace();
};

void TestCastFrames::square_data() {
  QTest::addColumn<QRect>("frameRect");  // where the frame lies on the desktop
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QRect>("covered");  // the part of area that shows the frame
  QTest::newRow("inside, at an offset place")
      << QRect(100, 50, 20, 10) << QRect(105, 52, 3, 3) << QRect(105, 52, 3, 3);
  QTest::newRow("over the right and bottom edges")
      << QRect(100, 50, 20, 10) << QRect(118, 58, 5, 5) << QRect(118, 58, 2, 2);
  QTest::newRow("over the left and top edges")
      << QRect(100, 50, 20, 10) << QRect(97, 48, 5, 4) << QRect(100, 50, 2, 2);
  QTest::newRow("beside the frame") << QRect(100, 50, 20, 10) << QRect(0, 0, 5, 5) << QRect();
  QTest::newRow("a place larger than the frame, while a new size is agreed")
      << QRect(0, 0, 40, 40) << QRect(18, 8, 4, 4) << QRect(18, 8, 2, 2);
}

void TestCastFrames::square() {
  QFETCH(QRect, frameRect);
  QFETCH(QRect, area);
  QFETCH(QRect, covered);
  const CodedFrame frame(QSize(20, 10), 20 * 4 + 12);
  QImage square(area.size(), QImage::Format_RGB32);
  square.fill(Qt::black);
  copyFramePart(frame.view, frameRect, area, square);
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QPoint desktop = area.topLeft() + QPoint(x, y);
      const QPoint inFrame = desktop - frameRect.topLeft();
      const QRgb expected =
          covered.contains(desktop) ? qRgb(inFrame.x(), inFrame.y(), 7) : qRgb(0, 0, 0);
      QVERIFY2(square.pixel(x, y) == expected,
               qPrintable(u"at %1,%2: %3"_s.arg(x).arg(y).arg(square.pixel(x, y), 8, 16)));
    }
}

// What a producer's chunk says, checked against the buffer: a 1280 x 720 frame in a buffer of
// 1280 x 720 x 4 bytes. Every row taken is read whole, so a byte outside the memory shows as the
// sanitizer's report (heap) or a SIGBUS (memfd).
void TestCastFrames::chunk_data() {
  constexpr quint32 kMaxsize = 5120 * 720;
  QTest::addColumn<qint64>("fileBytes");  // of the memfd, or -1: the heap
  QTest::addColumn<quint32>("offset");
  QTest::addColumn<quint32>("size");
  QTest::addColumn<int>("stride");
  QTest::addColumn<int>("rows");  // 0: nothing to read
  QTest::newRow("the whole frame") << qint64(-1) << 0u << kMaxsize << 5120 << 720;
  QTest::newRow("rows packed, no stride said") << qint64(-1) << 0u << kMaxsize << 0 << 720;
  QTest::newRow("padded rows, the last one short of its padding")
      << qint64(-1) << 0u << 5184u * 710 + 5120 << 5184 << 711;
  QTest::newRow("ten rows and part of one") << qint64(-1) << 0u << 5120u * 10 + 100 << 5120 << 10;
  QTest::newRow("shorter than a row, at the buffer's end")
      << qint64(-1) << kMaxsize - 100 << 100u << 5120 << 0;
  QTest::newRow("a row, at the buffer's end")
      << qint64(-1) << kMaxsize - 5120 << 5120u << 5120 << 1;
  QTest::newRow("past the buffer's end") << qint64(-1) << 100u << kMaxsize << 5120 << 0;
  QTest::newRow("an offset past the buffer") << qint64(-1) << kMaxsize + 1 << 100u << 5120 << 0;
  QTest::newRow("a stride below the width") << qint64(-1) << 0u << kMaxsize << 5116 << 0;
  QTest::newRow("rows upwards, a negative stride") << qint64(-1) << 0u << kMaxsize << -5120 << 0;
  QTest::newRow("size 0") << qint64(-1) << 0u << 0u << 5120 << 0;
  QTest::newRow("a memfd as long as it says") << qint64(kMaxsize) << 0u << kMaxsize << 5120 << 720;
  QTest::newRow("a memfd of 64 KiB that says 3.5 MiB")
      << qint64(65536) << 0u << kMaxsize << 5120 << 0;
  QTest::newRow("a short memfd, a chunk inside it")
      << qint64(65536) << 0u << 5120u * 12 << 5120 << 12;
}

void TestCastFrames::chunk() {
  QFETCH(qint64, fileBytes);
  QFETCH(quint32, offset);
  QFETCH(quint32, size);
  QFETCH(int, stride);
  QFETCH(int, rows);
  const QSize frameSize(1280, 720);
  const MappedBuffer buffer(std::size_t(5120) * 720, fileBytes);
  QVERIFY(buffer.bytes());
  const std::optional<FrameView> frame =
      frameOfChunk({buffer.bytes(), buffer.readable(), offset, size, stride}, frameSize);
  QCOMPARE(frame ? frame->size.height() : 0, rows);
  if (!frame) return;
  QCOMPARE(frame->size.width(), frameSize.width());
  // The square of the whole frame, as a poll reads it.
  QImage square(frameSize, QImage::Format_RGB32);
  copyFramePart(*frame, QRect(QPoint(0, 0), frameSize), square.rect(), square);
}

void TestCastFrames::layout_data() {
  QTest::addColumn<std::vector<QRect>>("places");
  QTest::addColumn<std::vector<QRect>>("physical");
  QTest::addColumn<QSize>("size");
  QTest::newRow("one monitor") << std::vector<QRect>{{0, 0, 1280, 720}}
                               << std::vector<QRect>{{0, 0, 1280, 720}} << QSize(1280, 720);
  QTest::newRow("side by side, the second lower")
      << std::vector<QRect>{{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}}
      << std::vector<QRect>{{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}} << QSize(3200, 1224);
  QTest::newRow("the second left of the first, from the layout's corner")
      << std::vector<QRect>{{0, 0, 1920, 1080}, {-1280, 100, 1280, 720}}
      << std::vector<QRect>{{1280, 0, 1920, 1080}, {0, 100, 1280, 720}} << QSize(3200, 1080);
  // Counted with, their distance overflows.
  QTest::newRow("places at -2147483648 and 2147482000, no monitor's: left out")
      << std::vector<QRect>{{0, 0, 1920, 1080},
                            {QPoint(-2147483647 - 1, 0), QSize(1280, 720)},
                            {QPoint(2147482000, 0), QSize(1280, 720)}}
      << std::vector<QRect>{{0, 0, 1920, 1080}, {}, {}} << QSize(1920, 1080);
}

void TestCastFrames::layout() {
  QFETCH(std::vector<QRect>, places);
  QFETCH(std::vector<QRect>, physical);
  QFETCH(QSize, size);
  const CastLayout layout(places);
  QCOMPARE(layout.count(), int(places.size()));
  for (int i = 0; i < layout.count(); ++i) QCOMPARE(layout.physicalRect(i), physical[i]);
  QCOMPARE(layout.size(), size);
  // A point of the last stream's frame, on the desktop.
  QCOMPARE(layout.desktopPoint(layout.count() - 1, QPoint(10, 20)),
           physical.back().topLeft() + QPoint(10, 20));
}

// Frames at scale 2 carry twice the layout's pixels: the stream's place scales with them.
void TestCastFrames::frameSizeScalesPlace() {
  CastLayout layout({{0, 0, 1280, 720}, {1280, 0, 1280, 720}});
  layout.setFrameSize(0, QSize(2560, 1440));
  layout.setFrameSize(1, QSize(2560, 1440));
  QCOMPARE(layout.physicalRect(1), QRect(2560, 0, 2560, 1440));
  QCOMPARE(layout.size(), QSize(5120, 1440));
  QCOMPARE(layout.desktopPoint(1, QPoint(3, 4)), QPoint(2563, 4));
}

QTEST_GUILESS_MAIN(TestCastFrames)
#include "tst_castframes.moc"
