#include "app/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

void showCentred(QWidget& window) {
  window.adjustSize();
  const QRect screen = window.screen()->availableGeometry();
  window.move(screen.center() - window.rect().center());
  window.show();
}
