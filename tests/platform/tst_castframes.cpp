// Where the streamed frames lie on the desktop, and the square read out of one.

#include <QTest>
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

}  // namespace

class TestCastFrames : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void square_data();
  void square();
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
