// The picture picker: the window beside the main window, clicks on known colours, and every kind
// of file that is no readable picture.

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "ColorFieldsFixture.h"
#include "ColorToString.h"
#include "FakeDialogs.h"
#include "NamedControls.h"
#include "TestPictures.h"
#include "picture/PicturePicker.h"

using namespace Qt::StringLiterals;

namespace {

// The main window's colour fields on a window that stands where the main window would, a message
// box, and a fresh folder for the pictures.
struct PictureFixture {
  QTemporaryDir dir;
  FakeMessageBox messageBox;
  ColorFieldsFixture main;
};

}  // namespace

class TestPicturePicker : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();

  void opensBesideTheMainWindow();
  void clicksPickDisplayedColours_data();
  void clicksPickDisplayedColours();
  void largePictureKeepsItsAspect();
  void animatedGifShowsItsFirstFrame();
  void unreadableFiles_data();
  void unreadableFiles();

 private:
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = f->dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
  }
  QString stripes() { return write(u"条纹.gif"_s, test_pictures::gif(test_pictures::stripes())); }
  // A fresh picker with the picture at path beside the main window; whether it loaded.
  bool open(const QString& path) {
    picker = std::make_unique<PicturePicker>(f->main.color, f->messageBox);
    return picker->showPicture(path, f->main.window);
  }
  const ColorFields::Controls& mainFields() { return f->main.controls; }
  std::unique_ptr<PictureFixture> f;
  std::unique_ptr<PicturePicker> picker;  // goes before the fields it writes to
};

void TestPicturePicker::init() {
  f = std::make_unique<PictureFixture>();
  f->main.window.show();
  f->main.window.move(0, 150);
}

void TestPicturePicker::cleanup() {
  picker.reset();
  f.reset();
}

void TestPicturePicker::opensBesideTheMainWindow() {
  QVERIFY(open(stripes()));
  QVERIFY(picker->isVisible());
  QCOMPARE(picker->windowTitle(), u"图片取色（单击鼠标获得颜色信息）"_s);
  QCOMPARE(picker->frameGeometry().topLeft(), QPoint(467, 150));
  // 30 × 10 pixels are 794 × 265 HIMETRIC, shown as twips: 53 × 18 pixels, the whole client area.
  QCOMPARE(picker->size(), QSize(53, 18));
  QCOMPARE(pictureBoxOf(*picker)->geometry(), QRect(0, 0, 53, 18));
  QVERIFY(f->messageBox.texts.isEmpty());
}

void TestPicturePicker::clicksPickDisplayedColours_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<QStringList>("components");
  QTest::addColumn<QString>("decimal");
  QTest::addColumn<QString>("hex");
  QTest::newRow("red") << 5 << QStringList{u"255"_s, u"0"_s, u"0"_s} << u"16711680"_s
                       << u"FF0000"_s;
  QTest::newRow("blue") << 26 << QStringList{u"0"_s, u"0"_s, u"255"_s} << u"000255"_s
                        << u"0000FF"_s;
  QTest::newRow("white") << 52 << QStringList{u"255"_s, u"255"_s, u"255"_s} << u"16777215"_s
                         << u"FFFFFF"_s;
}

void TestPicturePicker::clicksPickDisplayedColours() {
  QFETCH(int, x);
  QFETCH(QStringList, components);
  QFETCH(QString, decimal);
  QFETCH(QString, hex);
  QVERIFY(open(stripes()));
  for (int click = 0; click < 2; ++click) {  // twice on one pixel changes nothing more
    QTest::mouseClick(pictureBoxOf(*picker), click ? Qt::RightButton : Qt::LeftButton, {},
                      QPoint(x, 9));
    for (int i = 0; i < 3; ++i) QCOMPARE(mainFields().componentTexts[i]->text(), components[i]);
    QCOMPARE(mainFields().decimalText->text(), decimal);
    QCOMPARE(mainFields().hexText->text(), hex);
  }
}

void TestPicturePicker::largePictureKeepsItsAspect() {
  // 400 × 200 pixels: higher than the design height, so 400 pixels high and twice as wide.
  QImage image(400, 200, QImage::Format_RGB32);
  image.fill(QColor(0, 128, 0));
  image.setPixel(399, 199, qRgb(255, 0, 0));
  const QString path = write(u"wide.gif"_s, test_pictures::gif(image));
  QVERIFY(open(path));
  QCOMPARE(picker->size(), QSize(800, 400));
  // Stretched without smoothing: the corner pixel is a sharp block of pure red.
  const ImageBox* box = pictureBoxOf(*picker);
  QCOMPARE(colorValueOf(box->colorAt(QPoint(799, 399))), ColorValue(255));
  QCOMPARE(colorValueOf(box->colorAt(QPoint(798, 398))), ColorValue(255));
  QCOMPARE(colorValueOf(box->colorAt(QPoint(797, 397))), colorValueOf(0, 128, 0));
  QCOMPARE(colorValueOf(box->colorAt(QPoint(800, 0))), ColorValue::none());
}

void TestPicturePicker::animatedGifShowsItsFirstFrame() {
  const QList<int> red(20 * 10, 0), blue(20 * 10, 1);
  QVERIFY(open(
      write(u"moving.gif"_s, test_pictures::gifFrames(20, 10, {Qt::red, Qt::blue}, {red, blue}))));
  QTest::mouseClick(pictureBoxOf(*picker), Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(f->main.hex(), u"FF0000"_s);
}

void TestPicturePicker::unreadableFiles_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");

  QImage noise(300, 200, QImage::Format_RGB32);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x)
      noise.setPixel(x, y, QRandomGenerator::global()->generate());
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "JPG", 90);
  }
  const QString unsupported = u"不是支持的格式！"_s;
  QTest::newRow("text named .jpg")
      << u"notes.jpg"_s << "这不是图片，只是文字。\n"_ba << unsupported;
  QTest::newRow("truncated JPEG") << u"cut.jpg"_s << jpeg.left(jpeg.size() / 2) << unsupported;
  QTest::newRow("zero bytes") << u"empty.gif"_s << QByteArray() << unsupported;
  QTest::newRow("GIF declaring 65535 × 65535")
      << u"huge.gif"_s << test_pictures::gif(65535, 65535, {Qt::red}, {0, 0, 0, 0})
      << u"图片太大，无法打开！"_s;
  QTest::newRow("missing file") << u"gone.jpg"_s << QByteArray() << u"无法读取图片文件！"_s;
}

// The picker says so and reports the failure, for its caller to close it; the colour stays.
void TestPicturePicker::unreadableFiles() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  f->main.color.fillFromColorCode(ColorCode(0x123456));
  QString path = f->dir.filePath(name);
  if (name != u"gone.jpg"_s) path = write(name, bytes);
  QVERIFY(!open(path));
  QCOMPARE(f->messageBox.texts, QStringList{message});
  QCOMPARE(f->main.hex(), u"123456"_s);
}

QTEST_MAIN(TestPicturePicker)
#include "tst_picturepicker.moc"
