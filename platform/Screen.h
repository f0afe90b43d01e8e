#pragma once

#include <cmath>

// One place for the unit conversions of window positions and sizes.
// Windows hold twips; script positions are pixels.
struct ScreenMetrics {
    int widthPixels = 1024;
    int heightPixels = 768;
    double twipsPerPixelX = 15.0;
    double twipsPerPixelY = 15.0;

    double widthTwips() const { return widthPixels * twipsPerPixelX; }
    double heightTwips() const { return heightPixels * twipsPerPixelY; }
};

// The mark of a window edge not yet placed: a value the form holds, not a
// place it moves to.
inline constexpr int UnsetPosition = -99999;

// Rounds to the nearest whole number, halves to the even neighbour.
inline double RoundHalfEven(double v) { return std::nearbyint(v); }

// The primary screen's size and its logical dpi (1440 / dpi twips per pixel).
ScreenMetrics PrimaryScreenMetrics();
