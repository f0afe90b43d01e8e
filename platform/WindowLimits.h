#pragma once

#include <algorithm>
#include <cstdint>

// What an X11 window can hold: positions and sizes are 16-bit on the wire,
// so a size beyond 32767 pixels or a position beyond plus or minus 32767
// reaches no window. Controls and windows clamp what they are given, so that
// no arithmetic on a script's numbers overflows in the toolkit or the
// browser engine; 0 stays 0.
constexpr int32_t MaxWindowExtent = 32767;
constexpr int32_t MaxWindowPosition = 32767;

// A browser draws its whole area in buffers of 4 bytes a pixel, several at
// once: past 8192 pixels a side its memory grows by gigabytes until the
// engine crashes the host.
constexpr int32_t MaxBrowserExtent = 8192;

constexpr int32_t ClampedExtent(int64_t pixels, int32_t limit = MaxWindowExtent)
{
    return static_cast<int32_t>(std::clamp<int64_t>(pixels, 0, limit));
}
constexpr int32_t ClampedPosition(int64_t pixels)
{
    return static_cast<int32_t>(std::clamp<int64_t>(pixels, -MaxWindowPosition, MaxWindowPosition));
}
