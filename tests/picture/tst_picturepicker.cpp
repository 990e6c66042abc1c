// The picture picker: the open command and its dialog, the window beside the main window, clicks
// on known colours, and every kind of file that is no readable picture.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include "ColorToString.h"
#include "MainWindowFixture.h"
#include "TestPictures.h"
#include "picture/PicturePicker.h"
#include "platform/files/IniFile.h"

using namespace Qt::StringLiterals;

class TestPicturePicker : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup() { f.reset(); }

  void opensBesideTheMainWindow();
  void clicksPickDisplayedColours_data();
  void clicksPickDisplayedColours();
  void largePictureKeepsItsAspect();
  void cancelAfterAnEarlierUse();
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
  // Thirds of red, blue and white, 30 × 10 pixels.
  QString stripes() {
    QImage image(30, 10, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 10, 10, QColor(255, 0, 0));
    p.fillRect(10, 0, 10, 10, QColor(0, 0, 255));
    p.fillRect(20, 0, 10, 10, QColor(255, 255, 255));
    p.end();
    return write(u"图片/条纹.gif"_s, test_pictures::gif(image));
  }
  PicturePicker* shownPicker() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<PicturePicker*>(w); p && p->isVisible()) return p;
    return nullptr;
  }
  void open(const QString& path) {
    f->dialogs.files.enqueue(path);
    menuItem(*f->form, u"pickFromPicture"_s)->trigger();
  }
  QString pathing() { return readIniValue(f->settingsFile, u"common", u"pathing", u"无相关项"_s); }
  std::unique_ptr<MainWindowFixture> f;
};

void TestPicturePicker::init() {
  f = std::make_unique<MainWindowFixture>();
  QDir(f->dir.path()).mkdir(u"图片"_s);
  f->form->show();
  f->form->move(200, 150);
}

void TestPicturePicker::opensBesideTheMainWindow() {
  const QString path = stripes();
  f->ui.convertDecimalButton->setEnabled(true);
  open(path);
  const FileDialogRequest& request = f->dialogs.fileRequests.last();
  QCOMPARE(request.title, u"图片取色"_s);
  QCOMPARE(request.directory, u"无相关项"_s);
  QCOMPARE(request.filters,
           (QStringList{u"JPG图片 (*.JPG)"_s, u"GIF图片 (*.gif)"_s, u"所有图片 (*.*)"_s}));
  QVERIFY(!f->ui.convertDecimalButton->isEnabled());

  PicturePicker* picker = shownPicker();
  QVERIFY(picker);
  QCOMPARE(picker->windowTitle(), u"图片取色（单击鼠标获得颜色信息）"_s);
  QCOMPARE(f->form->frameGeometry().left(), 0);
  QCOMPARE(f->form->frameGeometry().top(), 150);
  QCOMPARE(picker->frameGeometry().topLeft(), QPoint(467, 150));
  // 30 × 10 pixels are 794 × 265 HIMETRIC, shown as twips: 53 × 18 pixels, the whole client area.
  QCOMPARE(picker->size(), QSize(53, 18));
  QCOMPARE(pictureBoxOf(*picker)->geometry(), QRect(0, 0, 53, 18));
  QCOMPARE(pathing(), path);

  // The stored path, Chinese folder and all, is where the next dialog starts.
  open(path);
  QCOMPARE(f->dialogs.fileRequests.last().directory, path);
  QVERIFY(shownPicker() && shownPicker() != picker);  // a fresh window for the new picture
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
  open(stripes());
  PicturePicker* picker = shownPicker();
  QVERIFY(picker);
  for (int click = 0; click < 2; ++click) {  // twice on one pixel changes nothing more
    QTest::mouseClick(pictureBoxOf(*picker), click ? Qt::RightButton : Qt::LeftButton, {},
                      QPoint(x, 9));
    for (int i = 0; i < 3; ++i) QCOMPARE(f->ui.componentTexts[i]->text(), components[i]);
    QCOMPARE(f->ui.decimalText->text(), decimal);
    QCOMPARE(f->ui.hexText->text(), hex);
  }
}

void TestPicturePicker::largePictureKeepsItsAspect() {
  // 400 × 200 pixels: higher than the design height, so 400 pixels high and twice as wide.
  QImage image(400, 200, QImage::Format_RGB32);
  image.fill(QColor(0, 128, 0));
  image.setPixel(399, 199, qRgb(255, 0, 0));
  const QString path = write(u"wide.gif"_s, test_pictures::gif(image));
  open(path);
  PicturePicker* picker = shownPicker();
  QVERIFY(picker);
  QCOMPARE(picker->size(), QSize(800, 400));
  // Stretched without smoothing: the corner pixel is a sharp block of pure red.
  const ImageBox* box = pictureBoxOf(*picker);
  QCOMPARE(colorValueOf(box->colorAt(QPoint(799, 399))), ColorValue(255));
  QCOMPARE(colorValueOf(box->colorAt(QPoint(798, 398))), ColorValue(255));
  QCOMPARE(colorValueOf(box->colorAt(QPoint(797, 397))), colorValueOf(0, 128, 0));
  QCOMPARE(colorValueOf(box->colorAt(QPoint(800, 0))), ColorValue::none());
}

void TestPicturePicker::cancelAfterAnEarlierUse() {
  open(stripes());
  PicturePicker* picker = shownPicker();
  QVERIFY(picker);
  f->form->move(300, 100);
  f->ui.convertHexButton->setEnabled(true);
  open(QString());  // cancelled
  QCOMPARE(f->form->frameGeometry().topLeft(), QPoint(300, 100));
  QCOMPARE(shownPicker(), picker);
  QVERIFY(!f->ui.convertHexButton->isEnabled());
  QVERIFY(f->form->picturePath().isEmpty());
}

void TestPicturePicker::animatedGifShowsItsFirstFrame() {
  const QList<int> red(20 * 10, 0), blue(20 * 10, 1);
  open(write(u"moving.gif"_s, test_pictures::gifFrames(20, 10, {Qt::red, Qt::blue}, {red, blue})));
  PicturePicker* picker = shownPicker();
  QVERIFY(picker);
  QTest::mouseClick(pictureBoxOf(*picker), Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(f->ui.hexText->text(), u"FF0000"_s);
}

void TestPicturePicker::unreadableFiles_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");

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
  QTest::newRow("text named .jpg") << u"notes.jpg"_s << "这不是图片，只是文字。\n"_ba;
  QTest::newRow("truncated JPEG") << u"cut.jpg"_s << jpeg.left(jpeg.size() / 2);
  QTest::newRow("zero bytes") << u"empty.gif"_s << QByteArray();
  QTest::newRow("GIF declaring 65535 × 65535")
      << u"huge.gif"_s << test_pictures::gif(65535, 65535, {Qt::red}, {0, 0, 0, 0});
  QTest::newRow("missing file") << u"gone.jpg"_s << QByteArray();
}

void TestPicturePicker::unreadableFiles() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  const QString good = stripes();
  open(good);
  QCOMPARE(pathing(), good);
  QString path = f->dir.filePath(name);
  if (name != u"gone.jpg"_s) path = write(name, bytes);

  open(path);
  QCOMPARE(f->messageBox.texts, QStringList{u"不是支持的格式！"_s});
  QTRY_VERIFY(!shownPicker());
  QCOMPARE(pathing(), good);
  QCOMPARE(f->form->picturePath(), path);
  QVERIFY(f->form->isVisible());
  f->form->fields().fillFromColorCode(ColorCode(0x123456));  // still usable
  QCOMPARE(f->ui.hexText->text(), u"123456"_s);
}

QTEST_MAIN(TestPicturePicker)
#include "tst_picturepicker.moc"
