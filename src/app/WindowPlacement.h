#pragma once
// Where a top-level window first appears: in the middle of its screen's available area, the
// taskbars and panels left out.

class QWidget;

// Sizes the window to its contents, places it centred on its screen and shows it.
void showCentred(QWidget& window);
