#pragma once
// The current colour and its fields on a window of their own, for tests of what writes and reads
// the current colour without a whole main window.

#include <QPushButton>
#include <QWidget>

#include "color/ColorFields.h"
#include "color/CurrentColor.h"

struct ColorFieldsFixture {
  ColorFieldsFixture()
      : controls(ColorFields::makeControls(window)),
        fields(new ColorFields(color, controls, &window)) {}

  [[nodiscard]] QString hex() const { return controls.hexText->text(); }

  CurrentColor color;  // outlives the window and its view of it
  QWidget window;
  ColorFields::Controls controls;
  ColorFields* fields;
};
