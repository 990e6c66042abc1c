// The wlroots screencopy: a frame's shared-memory buffer read as a picture in each format wlroots
// copies into, upright or y-inverted; a capture of the desktop split into output regions at whole
// and fractional scales and across outputs; and a compositor that is missing, never answers or
// hangs up, which fails the opening rather than blocking it.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/wlr/OutputLayout.h"
#include "platform/wlr/ShmImage.h"
#include "platform/wlr/WlrCapture.h"

Q_DECLARE_METATYPE(std::vector<OutputPlace>)
Q_DECLARE_METATYPE(std::vector<CapturePart>)

using namespace Qt::StringLiterals;

namespace {

// A 2 x 2 buffer, rows padded to a stride of 12 bytes, with a distinct colour in each pixel:
// red, green / blue, white, written as the format lays them out.
QByteArray buffer(std::uint32_t format) {
  const QRgb colours[2][2] = {{qRgb(200, 10, 20), qRgb(30, 180, 40)},
                              {qRgb(50, 60, 170), qRgb(250, 240, 230)}};
  const bool redLow = format == shm::kAbgr8888 || format == shm::kXbgr8888;
  QByteArray bytes(24, '\x77');
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      const QRgb c = colours[y][x];
      const quint32 low = redLow ? quint32(qRed(c)) : quint32(qBlue(c));
      const quint32 high = redLow ? quint32(qBlue(c)) : quint32(qRed(c));
      // The alpha or padding byte holds something other than opaque, which must not matter.
      const quint32 word = low | quint32(qGreen(c)) << 8 | high << 16 | 0x12u << 24;
      qToLittleEndian(word, bytes.data() + y * 12 + x * 4);
    }
  return bytes;
}

}  // namespace

class TestWlrCapture : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void shmBuffers_data();
  void shmBuffers();
  void unreadableBuffers();
  void captureParts_data();
  void captureParts();
  void brokenCompositors_data();
  void brokenCompositors();
};

void TestWlrCapture::shmBuffers_data() {
  QTest::addColumn<std::uint32_t>("format");
  QTest::addColumn<bool>("yInverted");
  for (const auto& [name, format] :
       {std::pair{"XRGB8888", shm::kXrgb8888}, std::pair{"ARGB8888", shm::kArgb8888},
        std::pair{"XBGR8888", shm::kXbgr8888}, std::pair{"ABGR8888", shm::kAbgr8888}}) {
    QTest::addRow("%s", name) << format << false;
    QTest::addRow("%s, y-inverted", name) << format << true;
  }
}

void TestWlrCapture::shmBuffers() {
  QFETCH(std::uint32_t, format);
  QFETCH(bool, yInverted);
  QByteArray bytes = buffer(format);
  if (yInverted) bytes = bytes.mid(12, 12) + bytes.left(12);
  const QImage image = imageOfShmBuffer(reinterpret_cast<const uchar*>(bytes.constData()),
                                        bytes.size(), QSize(2, 2), 12, format, yInverted);
  QCOMPARE(image.format(), QImage::Format_RGB32);
  QCOMPARE(image.pixel(0, 0), qRgb(200, 10, 20));
  QCOMPARE(image.pixel(1, 0), qRgb(30, 180, 40));
  QCOMPARE(image.pixel(0, 1), qRgb(50, 60, 170));
  QCOMPARE(image.pixel(1, 1), qRgb(250, 240, 230));
}

// A format not read here, a stride shorter than a row, a buffer shorter than its rows: nothing.
void TestWlrCapture::unreadableBuffers() {
  const QByteArray bytes = buffer(shm::kXrgb8888);
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  constexpr std::uint32_t kRgb565 = 0x36314752;
  QVERIFY(imageOfShmBuffer(data, bytes.size(), QSize(2, 2), 12, kRgb565, false).isNull());
  QVERIFY(imageOfShmBuffer(data, bytes.size(), QSize(2, 2), 4, shm::kXrgb8888, false).isNull());
  QVERIFY(imageOfShmBuffer(data, 20, QSize(2, 2), 12, shm::kXrgb8888, false).isNull());
  QVERIFY(imageOfShmBuffer(nullptr, 0, QSize(2, 2), 12, shm::kXrgb8888, false).isNull());
}

void TestWlrCapture::captureParts_data() {
  QTest::addColumn<std::vector<OutputPlace>>("outputs");
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QSize>("desktop");
  // Each part: output, region asked (logical), the wanted pixels cut from the copy (relative to
  // its first pixel), and where they go in the capture.
  QTest::addColumn<QList<QList<QRect>>>("parts");
  const OutputPlace one{QRect(0, 0, 1280, 720), QSize(1280, 720)};
  const OutputPlace two{QRect(0, 0, 640, 360), QSize(1280, 720)};
  const OutputPlace fractional{QRect(0, 0, 960, 540), QSize(1440, 810)};
  const OutputPlace right{QRect(1280, 0, 800, 600), QSize(800, 600)};
  const auto part = [](int output, QRect region, QRect cut, QPoint target) {
    return QList<QRect>{QRect(output, 0, 1, 1), region, cut, QRect(target, QSize(1, 1))};
  };
  QTest::newRow("scale 1") << std::vector{one} << QRect(100, 50, 9, 9) << QSize(1280, 720)
                           << QList<QList<QRect>>{
                                  part(0, QRect(100, 50, 10, 10), QRect(0, 0, 9, 9), {0, 0})};
  // Odd physical pixels at scale 2 lie inside whole logical ones.
  QTest::newRow("scale 2") << std::vector{two} << QRect(101, 51, 9, 9) << QSize(1280, 720)
                           << QList<QList<QRect>>{
                                  part(0, QRect(50, 25, 6, 6), QRect(1, 1, 9, 9), {0, 0})};
  QTest::newRow("scale 1.5") << std::vector{fractional} << QRect(100, 50, 9, 9) << QSize(1440, 810)
                             << QList<QList<QRect>>{
                                    part(0, QRect(66, 33, 8, 8), QRect(1, 1, 9, 9), {0, 0})};
  // Off the desktop at the top left and the bottom right: only what lies on it is asked.
  QTest::newRow("corners") << std::vector{one} << QRect(-4, -4, 9, 9) << QSize(1280, 720)
                           << QList<QList<QRect>>{
                                  part(0, QRect(0, 0, 6, 6), QRect(0, 0, 5, 5), {4, 4})};
  QTest::newRow("past the edge") << std::vector{one} << QRect(1275, 715, 9, 9) << QSize(1280, 720)
                                 << QList<QList<QRect>>{
                                        part(0, QRect(1275, 715, 5, 5), QRect(0, 0, 5, 5), {0, 0})};
  QTest::newRow("across two outputs")
      << std::vector{one, right} << QRect(1276, 10, 9, 9) << QSize(2080, 720)
      << QList<QList<QRect>>{part(0, QRect(1276, 10, 4, 10), QRect(0, 0, 4, 9), {0, 0}),
                             part(1, QRect(0, 10, 6, 10), QRect(0, 0, 5, 9), {4, 0})};
  QTest::newRow("nowhere") << std::vector{one, right} << QRect(1300, 650, 9, 9) << QSize(2080, 720)
                           << QList<QList<QRect>>{};
}

void TestWlrCapture::captureParts() {
  QFETCH(std::vector<OutputPlace>, outputs);
  QFETCH(QRect, area);
  QFETCH(QSize, desktop);
  QFETCH(QList<QList<QRect>>, parts);
  QCOMPARE(desktopSize(outputs), desktop);
  const std::vector<CapturePart> got = ::captureParts(area, outputs);
  QCOMPARE(got.size(), std::size_t(parts.size()));
  for (std::size_t i = 0; i < got.size(); ++i) {
    const QList<QRect>& want = parts[qsizetype(i)];
    QCOMPARE(got[i].output, want[0].x());
    QCOMPARE(got[i].region, want[1]);
    QCOMPARE(got[i].pixels.translated(-got[i].bufferOrigin), want[2]);
    QCOMPARE(got[i].target, want[3].topLeft());
  }
}

void TestWlrCapture::brokenCompositors_data() {
  QTest::addColumn<QString>("behaviour");
  QTest::addColumn<QString>("failure");
  QTest::newRow("none") << u"none"_s << u"no Wayland display to connect to"_s;
  // Its socket takes the connection (the listen backlog) but nobody reads or writes.
  QTest::newRow("never answers") << u"silent"_s << u"the compositor does not answer"_s;
  QTest::newRow("hangs up") << u"hangs up"_s << u"the connection to the compositor broke"_s;
}

void TestWlrCapture::brokenCompositors() {
  QFETCH(QString, behaviour);
  QFETCH(QString, failure);
  QTemporaryDir runtime;
  QVERIFY(runtime.isValid());
  const QByteArray socketPath = QFile::encodeName(runtime.filePath(u"wayland-test"_s));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  qputenv("WAYLAND_DISPLAY", "wayland-test");
  int server = -1;
  std::thread hangUp;
  if (behaviour != u"none") {
    server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    QVERIFY(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(listen(server, 1) == 0);
    if (behaviour == u"hangs up")
      hangUp = std::thread([server] {
        const int client = accept(server, nullptr, nullptr);
        if (client >= 0) ::close(client);
      });
  }
  WlrCapture capture;
  const bool opened = capture.open();
  if (hangUp.joinable()) hangUp.join();
  if (server >= 0) ::close(server);
  QVERIFY(!opened);
  QCOMPARE(capture.failure(), failure);
  QVERIFY(capture.capture(QRect(0, 0, 1, 1)).isNull());
  QCOMPARE(capture.failure(), u"not connected"_s);
}

QTEST_GUILESS_MAIN(TestWlrCapture)
#include "tst_wlrcapture.moc"
