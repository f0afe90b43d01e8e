#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class Host;
class Control;

// Where a control goes, as its record holds it; a size left out is not set.
struct Placement {
    int32_t left = 0;
    int32_t top = 0;
    std::optional<int32_t> width;
    std::optional<int32_t> height;
};

// Moves and sizes the control. A value the window system cannot hold is
// clamped on its way to the control, and the author keeps a diagnostic; the
// record keeps the value as written.
void PlaceControl(Host& host, Control& control, const QString& name, const Placement& placement);

// The same check for an edge of frmMain, given in twips.
void CheckFormEdge(Host& host, const char* property, int32_t twips, double twipsPerPixel);

// The same check for a window sized to a picture.
void CheckPictureSize(Host& host, const QString& name, int32_t width, int32_t height);
