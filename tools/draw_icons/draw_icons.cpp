// Paints Tintora's application icon and toolbar pictures from plain shapes and saves them as PNG
// files, so the artwork is source that can be reviewed and redrawn like any other.
//
// Usage: draw_icons OUTPUT_DIR
// Writes OUTPUT_DIR/tintora-<size>.png and OUTPUT_DIR/toolbar/01.png ... 14.png.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>
#include <string_view>
#include <utility>

namespace {

// One palette for every picture, so the set reads as a family on light and dark panels alike:
// dark outlines carry the shapes on light panels, light and saturated fills on dark ones.
const QColor kInk(0x2b, 0x35, 0x3f);
const QColor kPaper(0xfa, 0xfb, 0xfc);
const QColor kShade(0xc5, 0xcf, 0xd8);
const QColor kBlue(0x1e, 0x88, 0xe5);
const QColor kSky(0xa6, 0xd4, 0xfa);
const QColor kRed(0xe5, 0x39, 0x35);
const QColor kGreen(0x43, 0xa0, 0x47);
const QColor kAmber(0xff, 0xb3, 0x00);
const QColor kPurple(0x8e, 0x44, 0xad);
const QColor kTeal(0x26, 0xa6, 0x9a);
const QColor kWood(0xf0, 0xd3, 0x9b);
const QColor kOrange(0xf5, 0x7c, 0x00);
const QColor kSteel(0x7b, 0x8a, 0x97);  // mid grey, for parts that stand on the panel itself

constexpr int kToolbarSize = 16;

QImage NewCanvas(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// A 1 px line; callers place it on half-pixel centres so that it covers whole pixels.
QPen Outline(const QColor& color = kInk) {
  QPen pen(color, 1.0);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(Qt::SquareCap);
  return pen;
}

using Key = std::initializer_list<std::pair<char, QColor>>;

// Fills whole pixels from rows of characters, each character naming a colour of the key and any
// other character leaving the pixel alone: glyphs a few pixels tall only read when every pixel is
// placed by hand.
void Sprite(QPainter& p, int x, int y, std::initializer_list<std::string_view> rows, Key key) {
  int row = 0;
  for (std::string_view line : rows) {
    for (int col = 0; col < int(line.size()); ++col)
      for (const auto& [symbol, color] : key)
        if (line[col] == symbol) p.fillRect(QRect(x + col, y + row, 1, 1), color);
    ++row;
  }
}

// A page whose outline runs along the given pixel columns and rows, its top-right corner folded.
void Page(QPainter& p, int left, int top, int right, int bottom, int fold) {
  const double l = left + 0.5, t = top + 0.5, r = right + 0.5, b = bottom + 0.5;
  QPainterPath sheet;
  sheet.moveTo(l, t);
  sheet.lineTo(r - fold, t);
  sheet.lineTo(r, t + fold);
  sheet.lineTo(r, b);
  sheet.lineTo(l, b);
  sheet.closeSubpath();
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawPath(sheet);
  QPainterPath corner;
  corner.moveTo(r - fold, t);
  corner.lineTo(r - fold, t + fold);
  corner.lineTo(r, t + fold);
  corner.closeSubpath();
  p.setBrush(kShade);
  p.drawPath(corner);
}

// Pixel digits three wide and five tall, for the number-base pictures.
void Digit(QPainter& p, int x, int y, char digit, const QColor& color) {
  switch (digit) {
    case '0':
      Sprite(p, x, y, {"###", "#.#", "#.#", "#.#", "###"}, {{'#', color}});
      break;
    case '1':
      Sprite(p, x, y, {".#.", "##.", ".#.", ".#.", "###"}, {{'#', color}});
      break;
    case '6':
      Sprite(p, x, y, {"###", "#..", "###", "#.#", "###"}, {{'#', color}});
      break;
    default:
      break;
  }
}

void Number(QPainter& p, int x, int y, std::string_view digits, const QColor& color) {
  for (char digit : digits) {
    Digit(p, x, y, digit, color);
    x += 4;
  }
}

// Two numbers stacked beside a downward arrow: the upper one turns into the lower one.
void Conversion(QPainter& p, std::string_view from, const QColor& fromColor, std::string_view to,
                const QColor& toColor) {
  Number(p, 1, 1, from, fromColor);
  Number(p, 1, 10, to, toColor);
  Sprite(p, 9, 2,
         {
             "..#..",
             "..#..",
             "..#..",
             "..#..",
             "..#..",
             "..#..",
             "..#..",
             "..#..",
             "..#..",
             "#####",
             ".###.",
             "..#..",
         },
         {{'#', toColor}});
}

// 01: a floppy disk, blue with a metal shutter and a white label.
void DrawSave(QPainter& p) {
  QPainterPath body;
  body.moveTo(1.5, 1.5);
  body.lineTo(12.5, 1.5);
  body.lineTo(14.5, 3.5);
  body.lineTo(14.5, 14.5);
  body.lineTo(1.5, 14.5);
  body.closeSubpath();
  p.setPen(Outline());
  p.setBrush(kBlue);
  p.drawPath(body);
  p.fillRect(QRect(4, 2, 7, 4), kShade);
  p.fillRect(QRect(8, 3, 2, 2), kInk);
  p.fillRect(QRect(3, 8, 10, 6), kPaper);
  p.fillRect(QRect(5, 10, 6, 1), kShade);
}

// 02: a clipboard whose sheet carries the hash sign of a hexadecimal colour code.
void DrawCopyHex(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawRect(QRectF(2.5, 2.5, 11, 12));
  p.setBrush(kBlue);
  p.drawRect(QRectF(5.5, 1.5, 5, 2));
  Sprite(p, 5, 6,
         {
             ".#..#.",
             "######",
             ".#..#.",
             ".#..#.",
             "######",
             ".#..#.",
         },
         {{'#', kInk}});
}

// 03: an eraser lying at an angle on a ruled line.
void DrawClear(QPainter& p) {
  const QPointF a(1.5, 10.5), b(9.5, 2.5), c(13.5, 6.5), d(5.5, 14.5);
  const QPointF ab(4.5, 7.5), dc(8.5, 11.5);
  p.setPen(Outline());
  p.setBrush(kRed);
  p.drawPolygon(QPolygonF({ab, b, c, dc}));
  p.setBrush(kPaper);
  p.drawPolygon(QPolygonF({a, ab, dc, d}));
  p.fillRect(QRect(7, 14, 8, 1), kSteel);
}

// 04: a decimal ten becoming a hexadecimal sixteen; decimal is always orange, hexadecimal blue.
void DrawDecToHex(QPainter& p) {
  Conversion(p, "10", kOrange, "16", kBlue);
}

// 05: the reverse of 04.
void DrawHexToDec(QPainter& p) {
  Conversion(p, "16", kBlue, "10", kOrange);
}

// 06: a painter's palette with four dabs of paint and a thumb notch.
void DrawPalette(QPainter& p) {
  QPainterPath board;
  board.addEllipse(QRectF(1.5, 2.5, 13, 11));
  QPainterPath notch;
  notch.addEllipse(QPointF(11.5, 11.0), 2.2, 2.2);
  p.setPen(Outline());
  p.setBrush(kWood);
  p.drawPath(board.subtracted(notch));
  p.setPen(Qt::NoPen);
  const std::pair<QPointF, QColor> dabs[] = {
      {{4.5, 7.0}, kRed}, {{7.0, 4.5}, kAmber}, {{10.5, 5.5}, kGreen}, {{5.5, 10.5}, kBlue}};
  for (const auto& [centre, color] : dabs) {
    p.setBrush(color);
    p.drawEllipse(centre, 1.5, 1.5);
  }
}

// An eyedropper lying on the diagonal, its tip at the lower left of the sprite.
void Eyedropper(QPainter& p, int x, int y, const QColor& liquid) {
  Sprite(p, x, y,
         {
             "......kk.",
             ".....krrk",
             "...sskrrk",
             "....sskk.",
             "...kwss..",
             "..kwk....",
             ".kck.....",
             "kck......",
             "k........",
         },
         {{'k', kInk}, {'r', kRed}, {'s', kSteel}, {'w', kPaper}, {'c', liquid}});
}

// 07: a landscape picture with an eyedropper taking a colour from it.
void DrawPickFromPicture(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kSky);
  p.drawRect(QRectF(1.5, 4.5, 10, 10));
  QPainterPath hills;
  hills.moveTo(2, 14);
  hills.lineTo(2, 12);
  hills.lineTo(5, 9);
  hills.lineTo(8, 12);
  hills.lineTo(9, 11);
  hills.lineTo(11, 13);
  hills.lineTo(11, 14);
  hills.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawPath(hills);
  p.fillRect(QRect(3, 6, 2, 2), kAmber);
  Eyedropper(p, 6, 1, kRed);
}

// 08: a monitor with a crosshair aimed at a point on its screen.
void DrawPickFromScreen(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kSky);
  p.drawRect(QRectF(1.5, 1.5, 13, 10));
  p.fillRect(QRect(7, 12, 2, 2), kSteel);
  p.fillRect(QRect(4, 14, 8, 1), kSteel);
  Sprite(p, 5, 3,
         {
             "...#...",
             "..###..",
             ".#...#.",
             "##.#.##",
             ".#...#.",
             "..###..",
             "...#...",
         },
         {{'#', kRed}});
}

// 09: a page with a question mark.
void DrawHelp(QPainter& p) {
  Page(p, 2, 1, 13, 14, 3);
  Sprite(p, 5, 4,
         {
             ".####.",
             "##..##",
             "....##",
             "...##.",
             "..##..",
             "..##..",
             "......",
             "..##..",
         },
         {{'#', kBlue}});
}

// 10: a page of notes marked with a star for what is new.
void DrawUpdateNotes(QPainter& p) {
  Page(p, 2, 1, 13, 14, 3);
  p.fillRect(QRect(4, 4, 5, 1), kSteel);
  p.fillRect(QRect(4, 6, 7, 1), kSteel);
  p.fillRect(QRect(4, 8, 4, 1), kSteel);
  QPolygonF star;
  const QPointF centre(10.5, 10.8);
  for (int i = 0; i < 10; ++i) {
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const double radius = i % 2 == 0 ? 4.3 : 1.9;
    star << centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
  }
  p.setPen(Outline());
  p.setBrush(kAmber);
  p.drawPolygon(star);
}

// 11: the letter i in a blue disc.
void DrawAbout(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
  Sprite(p, 6, 3,
         {
             ".##.",
             ".##.",
             "....",
             "###.",
             ".##.",
             ".##.",
             ".##.",
             "####",
         },
         {{'#', kPaper}});
}

// 12: a plain colour swatch.
void DrawSwatch(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kTeal);
  p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
}

// 13: a life buoy, red and white.
void DrawSupport(QPainter& p) {
  const QPointF centre(8, 8);
  QPainterPath ring;
  ring.addEllipse(centre, 6.5, 6.5);
  ring.addEllipse(centre, 2.5, 2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  p.drawPath(ring);
  p.setBrush(kRed);
  const QRectF outer(1.5, 1.5, 13, 13);
  for (int i = 0; i < 4; ++i) {
    QPainterPath band;
    band.moveTo(centre);
    band.arcTo(outer, 22.5 + i * 90, 45);
    band.closeSubpath();
    p.drawPath(band.intersected(ring));
  }
  p.setPen(Outline());
  p.setBrush(Qt::NoBrush);
  p.drawPath(ring);
}

// 14: a die whose pips are five different colours.
void DrawRandom(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
  const std::pair<QPoint, QColor> pips[] = {
      {{4, 4}, kRed}, {{10, 4}, kGreen}, {{7, 7}, kAmber}, {{4, 10}, kBlue}, {{10, 10}, kPurple}};
  for (const auto& [corner, color] : pips) p.fillRect(QRect(corner, QSize(2, 2)), color);
}

// The application icon: three overlapping light discs mixing additively on a dark rounded tile,
// with an eyedropper taking up the white where all three meet. Small sizes drop the eyedropper
// and the rim, which would only blur at that scale.
QImage AppIcon(int size) {
  QImage image = NewCanvas(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  // A whole-pixel margin keeps the tile edge crisp; the smallest size uses every pixel.
  const int margin = size < 24 ? 0 : size / 16;
  const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
  const double w = tile.width();
  const double radius = w * 0.22;
  QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
  fill.setColorAt(0, QColor(0x41, 0x4f, 0x5e));
  fill.setColorAt(1, QColor(0x1f, 0x27, 0x30));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(tile, radius, radius);
  if (size >= 32) {
    // A faint light rim keeps the dark tile apart from a dark panel.
    p.setPen(QPen(QColor(255, 255, 255, 48), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
  }

  // The discs are painted apart and added up, so their overlaps show the mixed light.
  QImage light(size, size, QImage::Format_ARGB32_Premultiplied);
  light.fill(Qt::transparent);
  {
    QPainter q(&light);
    q.setRenderHint(QPainter::Antialiasing);
    q.setCompositionMode(QPainter::CompositionMode_Plus);
    q.setPen(Qt::NoPen);
    const QPointF centre = tile.center() - QPointF(w * 0.02, w * 0.01);
    const double discRadius = w * (size < 32 ? 0.27 : 0.25);
    const double spread = w * (size < 32 ? 0.14 : 0.15);
    const std::pair<double, QColor> discs[] = {{-90, QColor(0xff, 0x3b, 0x30)},
                                               {150, QColor(0x34, 0xc7, 0x59)},
                                               {30, QColor(0x00, 0x7a, 0xff)}};
    for (const auto& [degrees, color] : discs) {
      const double angle = degrees * std::numbers::pi / 180;
      q.setBrush(color);
      q.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * spread, discRadius,
                    discRadius);
    }
  }
  p.drawImage(0, 0, light);

  if (size >= 32) {
    // Drawn along the x axis from its tip, in units of the tile, then turned to point up and to
    // the left at the white where the three discs meet.
    p.save();
    p.translate(tile.center() - QPointF(w * 0.03, w * 0.03));
    p.rotate(45);
    p.scale(w, w);
    QPainterPath tip;
    tip.moveTo(0, -0.012);
    tip.lineTo(0.06, -0.04);
    tip.lineTo(0.06, 0.04);
    tip.lineTo(0, 0.012);
    tip.closeSubpath();
    QPainterPath tube;
    tube.addRect(QRectF(0.05, -0.04, 0.27, 0.08));
    QPainterPath collar;
    collar.addRoundedRect(QRectF(0.31, -0.085, 0.06, 0.17), 0.015, 0.015);
    QPainterPath bulb;
    bulb.addRoundedRect(QRectF(0.36, -0.07, 0.2, 0.14), 0.07, 0.07);
    const QPainterPath body = tip.united(tube).united(collar).united(bulb);
    // A dark halo parts the white body from the bright discs and keeps it whole on any of them.
    const double halo = std::max(1.0, w / 28) / w;
    QPen rim(kInk, 2 * halo);
    rim.setJoinStyle(Qt::RoundJoin);
    p.setPen(rim);
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawPath(body);
    p.setBrush(kShade);
    p.drawPath(collar);
    p.restore();
  }
  return image;
}

using Painter = void (*)(QPainter&);

QImage ToolbarPicture(Painter paint) {
  QImage image = NewCanvas(kToolbarSize);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  return image;
}

bool Save(const QImage& image, const QString& path) {
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "draw_icons: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: draw_icons OUTPUT_DIR\n");
    return 2;
  }
  const QDir out(args.at(1));
  if (!out.mkpath(QStringLiteral("toolbar"))) {
    std::fprintf(stderr, "draw_icons: cannot create %s\n",
                 qPrintable(out.filePath(QStringLiteral("toolbar"))));
    return 1;
  }

  bool ok = true;
  for (int size : {16, 24, 32, 48, 64, 72, 128})
    ok &= Save(AppIcon(size), out.filePath(QStringLiteral("tintora-%1.png").arg(size)));

  const Painter toolbar[] = {DrawSave,     DrawCopyHex,     DrawClear,           DrawDecToHex,
                             DrawHexToDec, DrawPalette,     DrawPickFromPicture, DrawPickFromScreen,
                             DrawHelp,     DrawUpdateNotes, DrawAbout,           DrawSwatch,
                             DrawSupport,  DrawRandom};
  int number = 1;
  for (Painter paint : toolbar)
    ok &=
        Save(ToolbarPicture(paint),
             out.filePath(QStringLiteral("toolbar/%1.png").arg(number++, 2, 10, QLatin1Char('0'))));
  return ok ? 0 : 1;
}
