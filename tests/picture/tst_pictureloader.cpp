// The picture picker's reading of a file, without a display: what opens and what fails, from
// named pipes and folders to pictures whose headers declare more pixels than memory holds.

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include "TestPictures.h"
#include "picture/PictureLayout.h"
#include "picture/PictureLoader.h"

using namespace Qt::StringLiterals;

namespace {

// How a row's path is made.
enum class Fixture {
  File,        // a file of the row's bytes
  LinkToFile,  // a symbolic link to such a file
  Fifo,        // a named pipe that nothing writes to
  LinkToFifo,  // a symbolic link to one
  Folder,      // a folder
  Vanished,    // nothing: the file went between the dialog and the load
  Unreadable,  // a file of the row's bytes that its owner may not read
};

QByteArray saved(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 90);
  return bytes;
}

QImage filled(QSize size, QColor color, QImage::Format format = QImage::Format_RGB32) {
  QImage image(size, format);
  image.fill(color);
  return image;
}

// A picture with every pixel different, so that a cut shows in what is left.
QImage gradient(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
  return image;
}

void put16BigEndian(QByteArray& bytes, qsizetype at, int value) {
  bytes[at] = char((value >> 8) & 0xFF);
  bytes[at + 1] = char(value & 0xFF);
}

// A small JPEG whose frame header declares size instead: a valid header, its data far too short.
QByteArray jpegDeclaring(QSize size) {
  QByteArray bytes = saved(filled(QSize(16, 16), Qt::blue), "JPG");
  qsizetype at = 2;  // past the start of image, from marker to marker up to the frame header
  while (at + 4 <= bytes.size() && quint8(bytes[at + 1]) != 0xC0)
    at += 2 + ((quint8(bytes[at + 2]) << 8) | quint8(bytes[at + 3]));
  if (at + 9 > bytes.size()) return {};
  put16BigEndian(bytes, at + 5, size.height());
  put16BigEndian(bytes, at + 7, size.width());
  return bytes;
}

quint32 crc32(QByteArrayView bytes) {
  quint32 crc = 0xFFFFFFFF;
  for (char c : bytes) {
    crc ^= quint8(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A small PNG of pixels in format whose header declares size instead, its checksum mended.
QByteArray pngDeclaring(QSize size, QImage::Format format) {
  QByteArray bytes = saved(filled(QSize(2, 2), Qt::blue, format), "PNG");
  // The signature (8 bytes), then the header chunk: length, "IHDR", width, height, ..., checksum.
  put16BigEndian(bytes, 16, size.width() >> 16);
  put16BigEndian(bytes, 18, size.width());
  put16BigEndian(bytes, 20, size.height() >> 16);
  put16BigEndian(bytes, 22, size.height());
  const quint32 crc = crc32(QByteArrayView(bytes).sliced(12, 17));
  put16BigEndian(bytes, 29, int(crc >> 16));
  put16BigEndian(bytes, 31, int(crc & 0xFFFF));
  return bytes;
}

// What became of a load, as the table names it.
QString outcomeOf(const PictureResult& result) {
  const auto* failure = std::get_if<PictureFailure>(&result);
  if (!failure) return u"loads"_s;
  switch (*failure) {
    case PictureFailure::Unreadable:
      return u"unreadable"_s;
    case PictureFailure::TooLarge:
      return u"too large"_s;
    case PictureFailure::Unsupported:
      return u"unsupported"_s;
  }
  return u"unknown failure"_s;
}

}  // namespace

class TestPictureLoader : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void outcomes_data();
  void outcomes();

 private:
  QTemporaryDir m_dir;
};

void TestPictureLoader::outcomes_data() {
  QTest::addColumn<Fixture>("fixture");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("fullDecode");  // decoded whole, not at the size the picker shows
  QTest::addColumn<QString>("outcome");
  QTest::addColumn<QString>("message");  // what the picker says of a failure
  QTest::addColumn<QSize>("size");       // of a picture that loads
  QTest::addColumn<QSize>("decoded");    // the image it gives

  const QByteArray smallGif = test_pictures::gif(3, 2, {Qt::red, Qt::blue}, {0, 1, 0, 1, 0, 1});
  const QByteArray damaged = saved(gradient(QSize(64, 64)), "JPG");
  const auto row = [](const char* name, Fixture fixture, const QByteArray& bytes,
                      const QString& outcome, QSize size = {}, bool fullDecode = false,
                      QSize decoded = {}) {
    static const QHash<QString, QString> messages{{u"unreadable"_s, u"无法读取图片文件！"_s},
                                                  {u"too large"_s, u"图片太大，无法打开！"_s},
                                                  {u"unsupported"_s, u"不是支持的格式！"_s}};
    QTest::newRow(name) << fixture << bytes << fullDecode << outcome << messages.value(outcome)
                        << size << (decoded.isValid() ? decoded : size);
  };
  const QString unreadable = u"unreadable"_s, tooLarge = u"too large"_s,
                unsupported = u"unsupported"_s, loads = u"loads"_s;
  row("named pipe", Fixture::Fifo, {}, unreadable);
  row("link to a named pipe", Fixture::LinkToFifo, {}, unreadable);
  row("vanished file", Fixture::Vanished, {}, unreadable);
  row("folder", Fixture::Folder, {}, unreadable);
  row("unreadable file", Fixture::Unreadable, smallGif, unreadable);
  row("damaged JPEG", Fixture::File, damaged.left(damaged.size() / 2), unsupported);
  row("JPEG declaring 65500 × 65500", Fixture::File, jpegDeclaring(QSize(65500, 65500)), tooLarge);
  // Decoded at an eighth, 3750 × 3750, which fits: only its missing data fails it. Asked for
  // 3751 × 3751, the decoder would work at a quarter, 7501 × 7501, past the bound.
  row("JPEG declaring 30001 × 30001, shown small", Fixture::File,
      jpegDeclaring(QSize(30001, 30001)), unsupported);
  // A PNG is decoded whole however small it is shown: 549 MiB.
  row("PNG declaring 12000 × 12000, shown small", Fixture::File,
      pngDeclaring(QSize(12000, 12000), QImage::Format_RGB32), tooLarge);
  // 191 MiB at its 8 bytes a pixel; at 4 it would fit.
  row("16-bit PNG declaring 5000 × 5000, shown small", Fixture::File,
      pngDeclaring(QSize(5000, 5000), QImage::Format_RGBA64), tooLarge);
  row("GIF bomb declaring 65535 × 65535", Fixture::File,
      test_pictures::gif(65535, 65535, {Qt::red}, {0, 0, 0, 0}), tooLarge);
  row("JPEG shown small, decoded at a quarter", Fixture::File,
      saved(gradient(QSize(2001, 1601)), "JPG"), loads, QSize(2001, 1601), false, QSize(500, 400));
  row("PNG shown small, decoded whole", Fixture::File, saved(gradient(QSize(1200, 900)), "PNG"),
      loads, QSize(1200, 900));
  row("small JPEG", Fixture::File, saved(gradient(QSize(40, 30)), "JPG"), loads, QSize(40, 30));
  row("small GIF", Fixture::File, smallGif, loads, QSize(3, 2));
  row("link to a small GIF", Fixture::LinkToFile, smallGif, loads, QSize(3, 2));
  row("8K JPEG decoded whole", Fixture::File,
      saved(filled(QSize(7680, 4320), Qt::darkGreen), "JPG"), loads, QSize(7680, 4320), true);
}

void TestPictureLoader::outcomes() {
  QFETCH(Fixture, fixture);
  QFETCH(QByteArray, bytes);
  QFETCH(bool, fullDecode);
  QFETCH(QString, outcome);
  QFETCH(QString, message);
  QFETCH(QSize, size);
  QFETCH(QSize, decoded);

  const QString path = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()) + u".jpg"_s);
  const QString target = path + u".target"_s;
  const auto writeTo = [&](const QString& file) {
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
  };
  switch (fixture) {
    case Fixture::File:
      writeTo(path);
      break;
    case Fixture::LinkToFile:
      writeTo(target);
      QVERIFY(QFile::link(target, path));
      break;
    case Fixture::Fifo:
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
      break;
    case Fixture::LinkToFifo:
      QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
      QVERIFY(QFile::link(target, path));
      break;
    case Fixture::Folder:
      QVERIFY(QDir(m_dir.path()).mkdir(QFileInfo(path).fileName()));
      break;
    case Fixture::Vanished:
      break;
    case Fixture::Unreadable:
      if (::geteuid() == 0) QSKIP("permissions do not bind root");
      writeTo(path);
      QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
      break;
  }

  // Shown as the picker shows it, or as large as the picture itself.
  const auto shown = [&](QSize full) {
    return fullDecode ? full : layOutPicture(0, 0, himetricOf(full)).clientPixels;
  };
  const int qtLimit = QImageReader::allocationLimit();
  const PictureResult result = loadPicture(path, shown);
  QCOMPARE(QImageReader::allocationLimit(), qtLimit);  // the process's own, given back as it was
  QCOMPARE(outcomeOf(result), outcome);
  if (const auto* failure = std::get_if<PictureFailure>(&result)) {
    QCOMPARE(pictureFailureMessage(*failure), message);
    return;
  }
  const auto& picture = std::get<LoadedPicture>(result);
  QCOMPARE(picture.fullSize, size);
  QCOMPARE(picture.image.size(), decoded);
}

QTEST_GUILESS_MAIN(TestPictureLoader)
#include "tst_pictureloader.moc"
