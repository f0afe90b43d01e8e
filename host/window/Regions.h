#pragma once

#include <QImage>
#include <QPolygon>
#include <QRegion>
#include <vector>

class Host;
class Form;
class Control;
class BrowserControl;

struct OutlinePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const OutlinePoint&) const = default;
};

// The outline of the shape in the picture: the 8-connected part, containing
// the first pixel in row order whose colour differs from pixel (0, 0),
// traced clockwise through its boundary pixels. The last point equals the
// first; empty when every pixel has the cut-away colour.
std::vector<OutlinePoint> TraceOutline(const QImage& picture);

// The polygon region (winding fill) of an outline without its closing point.
QRegion RegionFromOutline(const std::vector<OutlinePoint>& outline);

// Sizes the form to the picture, centres it where its left or top is still
// unset, and cuts its window to the picture's outline.
void ShapeFormFromPicture(Host& host, Form& form, const QImage& picture);
// Sizes the form to the picture and centres it where its left or top is
// still unset, without cutting it: the plain picture background.
void SizeFormToPicture(Host& host, Form& form, const QImage& picture);
// Cuts the button's own window to the picture's outline; it keeps its place
// and size.
void ShapeButtonFromPicture(Control& button, const QImage& picture);
// Cuts the given browser to the picture's outline.
void ShapeBrowserFromPicture(BrowserControl& browser, const QImage& picture);
