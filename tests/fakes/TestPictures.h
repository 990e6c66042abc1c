#pragma once
// Picture files made for tests and benchmarks: GIF files with exact colours (Qt writes no GIF),
// written with an LZW stream that never grows past 9-bit codes.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QPainter>

namespace test_pictures {

inline void put16(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

// A GIF written as it is made: a global table of 256 colours, then images whose LZW streams hold
// one 9-bit code a pixel, with a clear code every 250 codes, before the codes would widen. It goes
// to the device a mebibyte at a time, so that a picture whose index list would take gigabytes can
// be written too.
class GifWriter {
 public:
  // width and height: what the file declares, which may be more than the pixels given.
  GifWriter(QIODevice& out, int width, int height, const QList<QColor>& palette)
      : m_out(out), m_width(width), m_height(height) {
    m_chunk.append("GIF89a");
    put16(m_chunk, width);
    put16(m_chunk, height);
    m_chunk.append(char(0xF7)).append(char(0)).append(char(0));  // a global table of 256 colours
    for (int i = 0; i < 256; ++i) {
      const QColor c = palette.value(i, Qt::black);
      m_chunk.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    }
  }

  // An image of the declared size; a frame of an animation has a graphic control block of 100 ms.
  void beginImage(bool frame) {
    if (frame) {
      m_chunk.append(char(0x21)).append(char(0xF9)).append(char(4)).append(char(0));
      put16(m_chunk, 10);
      m_chunk.append(char(0)).append(char(0));
    }
    m_chunk.append(char(0x2C));
    put16(m_chunk, 0), put16(m_chunk, 0), put16(m_chunk, m_width), put16(m_chunk, m_height);
    m_chunk.append(char(0));  // no local table
    m_chunk.append(char(8));  // minimum code size
    m_sinceClear = 0;
    code(256);  // clear
  }

  void pixel(int index) {
    if (m_sinceClear == 250) code(256), m_sinceClear = 0;
    code(index);
    ++m_sinceClear;
  }

  void endImage() {
    code(257);  // end
    if (m_bits > 0) byte(char(m_buffer & 0xFF));
    m_buffer = 0, m_bits = 0;
    if (!m_block.isEmpty()) flushBlock();
    m_chunk.append(char(0));
  }

  // Ends the file; false when a write failed.
  bool finish() {
    m_chunk.append(char(0x3B));
    write();
    return m_ok;
  }

 private:
  void code(int c) {
    m_buffer |= quint32(c) << m_bits;
    m_bits += 9;
    while (m_bits >= 8) {
      byte(char(m_buffer & 0xFF));
      m_buffer >>= 8;
      m_bits -= 8;
    }
  }
  void byte(char b) {
    m_block.append(b);
    if (m_block.size() == 255) flushBlock();
  }
  void flushBlock() {
    m_chunk.append(char(m_block.size())).append(m_block);
    m_block.clear();
    if (m_chunk.size() >= (1 << 20)) write();
  }
  void write() {
    m_ok = m_out.write(m_chunk) == m_chunk.size() && m_ok;
    m_chunk.clear();
  }

  QIODevice& m_out;
  int m_width, m_height;
  QByteArray m_block, m_chunk;
  quint32 m_buffer = 0;
  int m_bits = 0, m_sinceClear = 0;
  bool m_ok = true;
};

// A GIF of the given frames of pixels (palette indices) and palette; width and height are what
// the file declares, which may be more than the pixels given. More than one frame makes it an
// animation.
inline QByteArray gifFrames(int width, int height, const QList<QColor>& palette,
                            const QList<QList<int>>& frames) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  GifWriter writer(buffer, width, height, palette);
  for (const QList<int>& pixels : frames) {
    writer.beginImage(frames.size() > 1);
    for (int p : pixels) writer.pixel(p);
    writer.endImage();
  }
  writer.finish();
  return out;
}

inline QByteArray gif(int width, int height, const QList<QColor>& palette,
                      const QList<int>& pixels) {
  return gifFrames(width, height, palette, {pixels});
}

// A GIF whose pixels are the image's, for images of at most 256 distinct colours.
inline QByteArray gif(const QImage& image) {
  QList<QColor> palette;
  QList<int> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      qsizetype i = palette.indexOf(c);
      if (i < 0) i = palette.size(), palette << c;
      pixels << static_cast<int>(i);
    }
  return gif(image.width(), image.height(), palette, pixels);
}

// Thirds of red, blue and white, 30 × 10 pixels.
inline QImage stripes() {
  QImage image(30, 10, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, 10, 10, QColor(255, 0, 0));
  p.fillRect(10, 0, 10, 10, QColor(0, 0, 255));
  p.fillRect(20, 0, 10, 10, QColor(255, 255, 255));
  p.end();
  return image;
}

}  // namespace test_pictures
