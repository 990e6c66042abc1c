#pragma once
// The controls of the program's windows, found by their object names as accessibility tools find
// them: the windows keep their controls to themselves.

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <array>

#include "platform/controls/Controls.h"
#include "platform/controls/ImageBox.h"

// The descendant of window named name; a test or benchmark that asks for one the window lacks
// stops there, saying which.
template <typename T>
T* namedChild(const QObject& window, const QString& name) {
  T* child = window.findChild<T*>(name);
  if (!child)
    qFatal("%s has no %s named %s", window.metaObject()->className(),
           T::staticMetaObject.className(), qPrintable(name));
  return child;
}

// A menu item of the window, by its object name.
inline QAction* menuItem(const QObject& window, const QString& name) {
  return namedChild<QAction>(window, name);
}

// The main window's component controls, named redText, greenText, blueText and so on for kind.
template <typename T>
std::array<T*, 3> namedComponents(const QObject& window, const QString& kind) {
  return {namedChild<T>(window, QStringLiteral("red") + kind),
          namedChild<T>(window, QStringLiteral("green") + kind),
          namedChild<T>(window, QStringLiteral("blue") + kind)};
}

// The main window's controls. Components are indexed red, green, blue.
struct MainWindowControls {
  explicit MainWindowControls(const QWidget& w)
      : componentBars(namedComponents<ReleaseScrollBar>(w, QStringLiteral("Bar"))),
        componentTexts(namedComponents<TypedLimitEdit>(w, QStringLiteral("Text"))),
        decimalText(namedChild<TypedLimitEdit>(w, QStringLiteral("decimalText"))),
        hexText(namedChild<TypedLimitEdit>(w, QStringLiteral("hexText"))),
        convertDecimalButton(namedChild<QPushButton>(w, QStringLiteral("convertDecimalButton"))),
        convertHexButton(namedChild<QPushButton>(w, QStringLiteral("convertHexButton"))),
        swatch(namedChild<SwatchLabel>(w, QStringLiteral("swatch"))),
        invertCheck(namedChild<ThreeValueCheckBox>(w, QStringLiteral("invertCheck"))),
        invertedSwatch(namedChild<SwatchLabel>(w, QStringLiteral("invertedSwatch"))),
        greyValue(namedChild<QLabel>(w, QStringLiteral("greyValue"))),
        webSafeColors(namedChild<QComboBox>(w, QStringLiteral("webSafeColors"))),
        toolbars{namedChild<QToolBar>(w, QStringLiteral("toolbar0")),
                 namedChild<QToolBar>(w, QStringLiteral("toolbar1")),
                 namedChild<QToolBar>(w, QStringLiteral("toolbar2"))},
        trayMenu(namedChild<QMenu>(w, QStringLiteral("trayMenu"))) {}

  std::array<ReleaseScrollBar*, 3> componentBars;
  std::array<TypedLimitEdit*, 3> componentTexts;
  TypedLimitEdit* decimalText;
  TypedLimitEdit* hexText;
  QPushButton* convertDecimalButton;
  QPushButton* convertHexButton;
  SwatchLabel* swatch;
  ThreeValueCheckBox* invertCheck;
  SwatchLabel* invertedSwatch;
  QLabel* greyValue;  // the grey value of the inverted colour
  QComboBox* webSafeColors;
  std::array<QToolBar*, 3> toolbars;  // file, colour and help buttons
  QMenu* trayMenu;
};

// The screen picker's controls.
struct ScreenPickerControls {
  explicit ScreenPickerControls(const QWidget& p)
      : decText(namedChild<TypedLimitEdit>(p, QStringLiteral("decText"))),
        hexText(namedChild<TypedLimitEdit>(p, QStringLiteral("hexText"))),
        xText(namedChild<TypedLimitEdit>(p, QStringLiteral("xText"))),
        yText(namedChild<TypedLimitEdit>(p, QStringLiteral("yText"))),
        redText(namedChild<TypedLimitEdit>(p, QStringLiteral("redText"))),
        greenText(namedChild<TypedLimitEdit>(p, QStringLiteral("greenText"))),
        blueText(namedChild<TypedLimitEdit>(p, QStringLiteral("blueText"))),
        swatch(namedChild<SwatchLabel>(p, QStringLiteral("swatch"))),
        magnifier(namedChild<ImageBox>(p, QStringLiteral("magnifier"))),
        zoom(namedChild<QSlider>(p, QStringLiteral("zoom"))),
        grabList(namedChild<QComboBox>(p, QStringLiteral("grabList"))),
        pollTimer(namedChild<QTimer>(p, QStringLiteral("pollTimer"))) {}

  TypedLimitEdit* decText;
  TypedLimitEdit* hexText;
  TypedLimitEdit* xText;
  TypedLimitEdit* yText;
  TypedLimitEdit* redText;
  TypedLimitEdit* greenText;
  TypedLimitEdit* blueText;
  SwatchLabel* swatch;
  ImageBox* magnifier;
  QSlider* zoom;  // 1 to 5
  QComboBox* grabList;
  QTimer* pollTimer;
};

// The picture picker's one control, which shows the picture.
inline ImageBox* pictureBoxOf(const QWidget& picker) {
  return namedChild<ImageBox>(picker, QStringLiteral("pictureBox"));
}
