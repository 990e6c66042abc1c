#pragma once
// The outputs of a wlroots desktop in physical pixels, and how a capture of a rectangle of the
// whole desktop splits into screencopy regions of the outputs. Pure code.
//
// xdg-output gives each output's place and size in logical (layout) coordinates, wl_output its
// mode in physical pixels. The desktop's physical coordinates are the logical ones at the largest
// output scale, as the portal's stills have them: at one scale everywhere, an output's physical
// pixel (x, y) is the desktop's (place * scale + (x, y)). screencopy regions are asked in the
// output's logical coordinates and come back in its physical pixels, from the physical pixel
// truncated from the region's origin times the scale (exact at whole scales), so a region is
// asked a little larger than the pixels wanted and cut.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

struct OutputPlace {
  QRect logical;   // in the layout
  QSize physical;  // the mode, turned as the output is
};

// One output's part of a capture.
struct CapturePart {
  int output = 0;       // index into the outputs
  QRect region;         // to ask for, in the output's logical coordinates
  QPoint bufferOrigin;  // the region's first pixel, in the output's physical pixels
  QRect pixels;         // the wanted pixels, in the output's physical pixels
  QPoint target;        // where they go in the capture's picture
};

[[nodiscard]] double desktopScale(const std::vector<OutputPlace>& outputs);
// The output's pixels in the desktop's physical coordinates.
[[nodiscard]] QRect desktopRect(const OutputPlace& output, double scale);
// The desktop's physical size: from its origin to the farthest output edge.
[[nodiscard]] QSize desktopSize(const std::vector<OutputPlace>& outputs);
// The parts of the area (desktop physical pixels) that lie on outputs; the rest is black.
[[nodiscard]] std::vector<CapturePart> captureParts(QRect area,
                                                    const std::vector<OutputPlace>& outputs);
