#pragma once
// An image control: shows a picture stretched to its own size, without smoothing, so that every
// pixel shown is a colour of the picture itself, as a magnifier and a colour picker need.

#include <QImage>
#include <QWidget>

class ImageBox : public QWidget {
  Q_OBJECT
 public:
  explicit ImageBox(QWidget* parent = nullptr);

  // Repaints only when the picture differs from the one shown.
  void setPicture(const QImage& picture);
  [[nodiscard]] const QImage& picture() const { return m_picture; }

  // The colour of the displayed pixel at a position in the control; invalid outside the picture.
  [[nodiscard]] QColor colorAt(QPoint at) const;

 Q_SIGNALS:
  // Any mouse button went down at this position.
  void pressed(QPoint at);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void stretch();

  QImage m_picture;
  QImage m_shown;  // the picture at the control's size: what is painted and what Point reads
};
