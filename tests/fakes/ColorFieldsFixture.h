#pragma once
// The colour fields on a window of their own, for tests of what writes and reads the current
// colour without a whole main window.

#include <QPushButton>
#include <QWidget>

#include "color/ColorFields.h"

struct ColorFieldsFixture {
  ColorFieldsFixture() {
    for (int i = 0; i < 3; ++i) {
      controls.componentTexts[i] = new TypedLimitEdit(&window);
      controls.componentBars[i] = new ReleaseScrollBar(&window);
      controls.componentBars[i]->setRange(0, 255);
    }
    controls.decimalText = new TypedLimitEdit(&window);
    controls.hexText = new TypedLimitEdit(&window);
    controls.swatch = new SwatchLabel({}, &window);
    controls.convertDecimalButton = new QPushButton(&window);
    controls.convertHexButton = new QPushButton(&window);
    fields = new ColorFields(controls, &window);
  }

  [[nodiscard]] QString hex() const { return controls.hexText->text(); }

  QWidget window;
  ColorFields::Controls controls{};
  ColorFields* fields = nullptr;
};
