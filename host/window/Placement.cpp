#include "host/window/Placement.h"

#include "host/Host.h"
#include "platform/Controls.h"
#include "platform/Screen.h"
#include "platform/WindowLimits.h"

namespace {

// What holds the value, as the diagnostic names it.
const char* const Window = "a window";
const char* const Browser = "a browser";

void NoteClamped(
    Host& host, const QString& name, const char* property, int32_t value, int32_t clamped, const char* holder = Window)
{
    if (value == clamped)
        return;
    host.AddDiagnostic(name,
        QStringLiteral("The %1 of %2, %3, is beyond what %4 can hold; %5 is used.")
            .arg(QLatin1String(property), name)
            .arg(value)
            .arg(QLatin1String(holder))
            .arg(clamped));
}

// Negative sizes count as none without a word, as they always have.
void NoteExtent(Host& host, const QString& name, const char* property, int32_t value, const Control* control = nullptr)
{
    const bool browser = control != nullptr && control->kind() == ControlKind::Browser;
    const int32_t limit = browser ? MaxBrowserExtent : MaxWindowExtent;
    NoteClamped(host, name, property, value, value < 0 ? value : ClampedExtent(value, limit), browser ? Browser : Window);
}

}

void PlaceControl(Host& host, Control& control, const QString& name, const Placement& placement)
{
    NoteClamped(host, name, "LEFT", placement.left, ClampedPosition(placement.left));
    NoteClamped(host, name, "TOP", placement.top, ClampedPosition(placement.top));
    if (placement.width)
        NoteExtent(host, name, "WIDTH", *placement.width, &control);
    if (placement.height)
        NoteExtent(host, name, "HEIGHT", *placement.height, &control);
    control.setPlace(placement.left, placement.top, placement.width, placement.height);
}

void CheckFormEdge(Host& host, const char* property, int32_t twips, double twipsPerPixel)
{
    // Without a positive scale the division below would give no usable pixel count.
    if (twipsPerPixel <= 0.0)
        return;
    // The limit applies to pixels, so the edge is converted first: 1500 twips at 15 per pixel are
    // checked as 100.
    const auto pixels = static_cast<int32_t>(RoundHalfEven(twips / twipsPerPixel));
    NoteClamped(host, QStringLiteral("FORM"), property, pixels, ClampedPosition(pixels));
}

void CheckPictureSize(Host& host, const QString& name, int32_t width, int32_t height)
{
    NoteExtent(host, name, "picture width", width);
    NoteExtent(host, name, "picture height", height);
}
