#pragma once
// KWin's coordinates and the picker's. KWin speaks logical coordinates: workspace.cursorPos, and
// the x, y, width and height of ScreenShot2's CaptureArea, are in the layout of the screens as
// KWin arranges them, in logical pixels. With native-resolution CaptureArea answers with a
// picture at the scale of the screens under the area (width and height times that scale, and
// the scale in its results). The picker counts physical pixels of the whole desktop from its top
// left, as KWin's still of the whole desktop has them: the union of the screens' logical
// rectangles at one scale, the largest screen's. At scales 1 and 2 every logical pixel is exactly
// one or two by two physical ones; at a scale of 1.5 a physical pixel is found by rounding.
//
// Where the screens come from: a native Qt client on KWin gets each output's logical geometry
// and its integer scale as the screen's devicePixelRatio (Qt 6.4 has no fractional scales).
// Through Xwayland Qt sees X's screens: KWin 5.27 gives Xwayland its outputs at their logical
// size (the X geometry is Qt's geometry times its own devicePixelRatio, which follows Xft.dpi and
// tells nothing of KWin's scale), so the scale is the one KWin's own capture reports.

#include <QPointF>
#include <QRect>
#include <optional>
#include <vector>

// The scales a screen can have, physical pixels per logical one: Qt's own are whole numbers or
// 120ths of one from the desktop, and no desktop offers a screen beyond these. A scale outside
// them (KWin's first capture answered 32768 wide, say) is no screen's.
constexpr double kLeastScale = 0.25;
constexpr double kMostScale = 8.0;
[[nodiscard]] constexpr bool isScreenScale(double scale) {
  return scale >= kLeastScale && scale <= kMostScale;  // false for NaN too
}

struct ScreenLayout {
  QRect geometry;           // as Qt reports it
  double pixelRatio = 1.0;  // Qt's devicePixelRatio
};

struct KwinDesktop {
  QRect logical;       // the union of the screens, in KWin's logical coordinates
  double scale = 1.0;  // physical pixels per logical one
};

// A capture that covers a rectangle of physical pixels: the logical area to ask KWin for, and
// where the rectangle lies in the picture at the desktop's scale.
struct KwinCapture {
  QRect logicalArea;
  QPoint offset;
};

// xwayland: Qt runs through Xwayland. kwinScale: the scale of KWin's capture, where one came. A
// scale that is no screen's counts as 1.
[[nodiscard]] KwinDesktop kwinDesktop(const std::vector<ScreenLayout>& screens, bool xwayland,
                                      std::optional<double> kwinScale);

[[nodiscard]] QSize physicalSize(const KwinDesktop& desktop);
// The physical pixel under a logical point, held inside the desktop however far (or NaN) it is.
[[nodiscard]] QPoint physicalPoint(const KwinDesktop& desktop, QPointF logical);
// The logical area whose picture holds the physical rectangle, which must lie on the desktop.
[[nodiscard]] KwinCapture captureFor(const KwinDesktop& desktop, QRect physical);
// Whether KWin's picture of the logical area is that area at one scale up to the desktop's (an
// area on a screen of a smaller scale comes with fewer pixels), give or take a pixel at its edges.
[[nodiscard]] bool isCaptureOf(const KwinDesktop& desktop, QRect logicalArea, QSize picture);
