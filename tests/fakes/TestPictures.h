#pragma once
// Picture files made for tests: GIF files with exact colours (Qt writes no GIF), written with an
// LZW stream that never grows past 9-bit codes.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

namespace test_pictures {

inline void put16(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

// A GIF of the given frames of pixels (palette indices) and palette; width and height are what
// the file declares, which may be more than the pixels given. More than one frame makes it an
// animation.
inline QByteArray gifFrames(int width, int height, const QList<QColor>& palette,
                            const QList<QList<int>>& frames) {
  QByteArray out("GIF89a");
  put16(out, width);
  put16(out, height);
  out.append(char(0xF7)).append(char(0)).append(char(0));  // a global table of 256 colours
  for (int i = 0; i < 256; ++i) {
    const QColor c = palette.value(i, Qt::black);
    out.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
  }
  for (const QList<int>& pixels : frames) {
    if (frames.size() > 1) {  // a graphic control block: 100 ms per frame
      out.append(char(0x21)).append(char(0xF9)).append(char(4)).append(char(0));
      put16(out, 10);
      out.append(char(0)).append(char(0));
    }
    out.append(char(0x2C));
    put16(out, 0), put16(out, 0), put16(out, width), put16(out, height);
    out.append(char(0));
    out.append(char(8));  // minimum code size

    QByteArray data;
    quint32 buffer = 0;
    int bits = 0;
    const auto code = [&](int c) {
      buffer |= quint32(c) << bits;
      bits += 9;
      while (bits >= 8) {
        data.append(char(buffer & 0xFF));
        buffer >>= 8;
        bits -= 8;
      }
    };
    code(256);  // clear
    int sinceClear = 0;
    for (int p : pixels) {
      if (sinceClear == 250) code(256), sinceClear = 0;  // before the codes would widen
      code(p);
      ++sinceClear;
    }
    code(257);  // end
    if (bits > 0) data.append(char(buffer & 0xFF));
    for (qsizetype i = 0; i < data.size(); i += 255) {
      const QByteArray block = data.mid(i, 255);
      out.append(char(block.size())).append(block);
    }
    out.append(char(0));
  }
  out.append(char(0x3B));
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

}  // namespace test_pictures
