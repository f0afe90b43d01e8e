#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <vector>

// The most rectangles a region handed to the window system or to a widget
// may hold: a picture of alternating alpha makes millions of runs, which
// overflow the raster engine and pass the X server's request size.
constexpr std::size_t MaxRegionRects = 65536;

struct LimitedRegion {
    QRegion region;
    // How many rectangles the region had before; more than MaxRegionRects
    // when it was simplified.
    std::size_t originalCount = 0;
    bool simplified() const { return originalCount > MaxRegionRects; }
};

// Runs of pixels, sorted by row and within a row by column, none
// overlapping, each one pixel high; past the limit the gaps within a row
// are closed, the closed gap doubling until the limit holds, and the
// bounding box is the last resort.
LimitedRegion RegionFromRuns(std::vector<QRect> runs, std::size_t limit = MaxRegionRects);
// The same for a region made otherwise.
LimitedRegion LimitRegion(const QRegion& region, std::size_t limit = MaxRegionRects);

// The pixels of the picture whose colour passes the test, as runs per row,
// limited as above. The test sees each pixel as a QRgb.
template <typename Keep> LimitedRegion RegionOfPixels(const QImage& picture, Keep keep, std::size_t limit = MaxRegionRects)
{
    const QImage pixels = picture.depth() == 32 && picture.format() != QImage::Format_ARGB32_Premultiplied
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRect> runs;
    const int width = pixels.width();
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < width;) {
            while (x < width && !keep(row[x]))
                ++x;
            const int start = x;
            while (x < width && keep(row[x]))
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    return RegionFromRuns(std::move(runs), limit);
}
