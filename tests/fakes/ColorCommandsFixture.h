#pragma once
// The colour fields with the tools' controls beside them, and the typed entry and the colour
// tools working on them over a scripted message box and dialogs: the main window's colour
// commands without the main window.

#include <QComboBox>
#include <QLabel>

#include "ColorFieldsFixture.h"
#include "FakeDialogs.h"
#include "color/ColorEntry.h"
#include "color/ColorTools.h"
#include "platform/controls/DefaultButton.h"
#include "platform/controls/WindowDialogs.h"

struct ColorCommandsFixture : ColorFieldsFixture {
  ColorCommandsFixture() {
    toolControls.invertCheck = new ThreeValueCheckBox(QString(), &window);
    toolControls.invertedSwatch = new SwatchLabel({}, &window);
    // A grey of its own, which only a shown inversion paints over.
    toolControls.invertedSwatch->setFillColor(QColor(224, 224, 224));
    toolControls.greyValue = new QLabel(&window);
    toolControls.webSafeColors = new QComboBox(&window);
    toolControls.webSafeColors->setEditable(true);
    toolControls.webSafeColors->setEditText(QStringLiteral("网页安全色"));  // the list's caption
    // Last, as it watches the controls that exist when it is made.
    defaultButton = new DefaultButton(window);
    entry = new ColorEntry(*fields, *defaultButton, messageBox, &window);
    tools = new ColorTools(color, windowDialogs, &window);
    bindControls(*tools, toolControls, *fields);
  }

  FakeMessageBox messageBox;
  FakeDialogRunner dialogs;
  WindowDialogs windowDialogs{dialogs, &window};
  ColorToolControls toolControls{};
  DefaultButton* defaultButton = nullptr;
  ColorEntry* entry = nullptr;
  ColorTools* tools = nullptr;
};
