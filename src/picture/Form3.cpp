#include "Form3.h"

#include <QScreen>
#include <cmath>

#include "ColorFields.h"
#include "ColorText.h"
#include "Dialogs.h"
#include "PictureLayout.h"
#include "PictureLoader.h"
#include "Settings.h"

using namespace Qt::StringLiterals;

Form3::Form3(ColorFields& mainFields, MessageBox& messageBox, QString settingsFile)
    : m_mainFields(mainFields), m_messageBox(messageBox), m_settingsFile(std::move(settingsFile)) {
  setWindowTitle(u"图片取色（单击鼠标获得颜色信息）"_s);
  // A fixed frame without minimise and maximise boxes, and no taskbar entry.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  Image1 = new ImageBox(this);
  Image1->setGeometry(0, 0, 109, 337);  // 1635 × 5055 twips, until a picture is loaded
  setFixedSize(112, 338);
  connect(Image1, &ImageBox::pressed, this, &Form3::Image1_MouseDown);
}

bool Form3::Load(const QString& path, const QWidget& mainWindow) {
  const QPoint main = mainWindow.frameGeometry().topLeft();
  const auto layoutFor = [&](QSize pixels) {
    return LayOutPicture(main.x() * 15.0, main.y() * 15.0, HimetricOf(pixels));
  };
  // The first placement, before the picture is read.
  const PictureLayout first = layoutFor(QSize());
  move(first.position);
  setFixedSize(first.firstPixels);
  show();
  raise();

  const std::optional<LoadedPicture> picture =
      LoadPicture(path, [&](QSize full) { return layoutFor(full).clientPixels; });
  if (!picture) {
    m_messageBox.Show(this, u"不是支持的格式！"_s);
    return false;
  }
  Image1->SetPicture(picture->image);
  WriteSetting(u"common"_s, u"pathing"_s, path, m_settingsFile);

  const PictureLayout layout = layoutFor(picture->fullSize);
  // Never an empty window, even for a picture whose shown size rounds to nothing.
  const QSize client = layout.clientPixels.expandedTo(QSize(1, 1));
  Image1->setGeometry(QRect(QPoint(0, 0), client));
  setFixedSize(client);
  move(layout.position);
  raise();
  return true;
}

void Form3::Image1_MouseDown(QPoint at) {
  const ColorValue value = Image1->Point(at);
  if (value < 0) return;
  m_mainFields.controls().Text2->setText(DecimalText(SwapLowHighByte(value)));
  m_mainFields.FillRgbFromColorValue(value);
}
