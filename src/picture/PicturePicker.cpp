#include "picture/PicturePicker.h"

#include <QScreen>
#include <cmath>

#include "color/ColorText.h"
#include "color/CurrentColor.h"
#include "picture/PictureLayout.h"
#include "picture/PictureLoader.h"
#include "platform/Dialogs.h"
#include "platform/controls/WindowRole.h"

using namespace Qt::StringLiterals;

PicturePicker::PicturePicker(CurrentColor& mainColor, MessageBox& messageBox)
    : m_mainColor(mainColor), m_messageBox(messageBox) {
  reportWindowRole(u"PicturePicker"_s, QAccessible::Window);
  setWindowTitle(tr("图片取色（单击鼠标获得颜色信息）"));
  // A fixed frame without minimise and maximise boxes, and no taskbar entry.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  m_pictureBox = new ImageBox(this);
  m_pictureBox->setGeometry(0, 0, 109, 337);  // 1635 × 5055 twips, until a picture is loaded
  m_pictureBox->setObjectName(u"pictureBox"_s);
  m_pictureBox->setAccessibleName(tr("图片"));
  setFixedSize(112, 338);
  connect(m_pictureBox, &ImageBox::pressed, this, &PicturePicker::pickAt);
}

bool PicturePicker::showPicture(const QString& path, const QWidget& mainWindow) {
  const QPoint main = mainWindow.frameGeometry().topLeft();
  const auto layoutFor = [&](QSize pixels) {
    return layOutPicture(main.x() * 15.0, main.y() * 15.0, himetricOf(pixels));
  };
  // The first placement, before the picture is read.
  const PictureLayout first = layoutFor(QSize());
  move(first.position);
  setFixedSize(first.firstPixels);
  show();
  raise();

  const PictureResult result =
      loadPicture(path, [&](QSize full) { return layoutFor(full).clientPixels; });
  const auto* picture = std::get_if<LoadedPicture>(&result);
  if (!picture) {
    m_messageBox.show(this, pictureFailureMessage(std::get<PictureFailure>(result)));
    return false;
  }
  m_pictureBox->setPicture(picture->image);

  const PictureLayout layout = layoutFor(picture->fullSize);
  // Never an empty window, even for a picture whose shown size rounds to nothing.
  const QSize client = layout.clientPixels.expandedTo(QSize(1, 1));
  m_pictureBox->setGeometry(QRect(QPoint(0, 0), client));
  setFixedSize(client);
  move(layout.position);
  raise();
  return true;
}

void PicturePicker::pickAt(QPoint at) {
  const ColorValue value = colorValueOf(m_pictureBox->colorAt(at));
  if (!value.isValid()) return;
  m_mainColor.setDecimalText(decimalCodeText(colorCodeOf(value).toInt()));
  m_mainColor.fillFromColorValue(value);
}
