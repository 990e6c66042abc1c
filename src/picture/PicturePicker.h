#pragma once
// The picture picker: a window beside the main window that shows one picture and makes the colour
// under every mouse press on it the main window's current colour.
//
// showPicture places the window, reads the picture and sizes the window to the picture
// (PictureLayout). A press on pictureBox reads the
// displayed pixel and hands it over to the current colour: first its decimal code, then its
// component texts through fillFromColorValue, whose update chain does the rest.

#include <QWidget>

#include "platform/controls/ImageBox.h"

class CurrentColor;
class MessageBox;

class PicturePicker : public QWidget {
  Q_OBJECT
 public:
  PicturePicker(CurrentColor& mainColor, MessageBox& messageBox);

  // Shows the picture at path beside the main window. On failure says why (pictureFailureMessage:
  // the file cannot be read, the picture is too large, or "不是支持的格式！") and returns false;
  // the caller then closes the window.
  bool showPicture(const QString& path, const QWidget& mainWindow);

 private:
  void pickAt(QPoint at);

  ImageBox* m_pictureBox;

  CurrentColor& m_mainColor;
  MessageBox& m_messageBox;
};
