#pragma once
// The colour fields on a window of their own, for tests of what writes and reads the current
// colour without a whole main window.

#include <QPushButton>
#include <QWidget>

#include "color/ColorFields.h"

struct ColorFieldsFixture {
  ColorFieldsFixture()
      : controls(ColorFields::makeControls(window)), fields(new ColorFields(controls, &window)) {}

  [[nodiscard]] QString hex() const { return controls.hexText->text(); }

  QWidget window;
  ColorFields::Controls controls;
  ColorFields* fields;
};
