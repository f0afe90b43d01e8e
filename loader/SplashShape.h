#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <vector>

class SplashWindow;

// The outline of the picture's shape along pixel corners (corner (x, y) is
// the top-left corner of pixel (x, y)): the outer boundary of the
// 8-connected part that holds the first pixel in row order whose colour
// differs from pixel (0, 0), clockwise. The last point equals the first;
// empty when every pixel has the cut-away colour.
std::vector<QPoint> TraceEdgeOutline(const QImage& picture);

// How far a window's client area lies from its outer top-left corner: half
// the frame width at the sides (halves to even), the rest of the height
// difference at the top.
QPoint FrameOffsets(const QSize& outer, const QSize& client);

// The region of an outline's points without the closing one (winding
// fill), moved by the offset.
QRegion SplashRegion(const std::vector<QPoint>& outline, const QPoint& offset);

// Cuts the splash window, already sized and placed, to the picture's
// outline, allowing for the window's frame.
void ShapeSplashFromPicture(SplashWindow& form, const QImage& picture);
