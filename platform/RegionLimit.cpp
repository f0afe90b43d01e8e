#include "platform/RegionLimit.h"

#include <algorithm>
#include <limits>

namespace {

bool SameRow(const QRect& a, const QRect& b) { return a.top() == b.top() && a.height() == b.height(); }

// Joins neighbours in a row whose gap is at most `gap` pixels.
std::vector<QRect> CloseGaps(const std::vector<QRect>& runs, int gap)
{
    std::vector<QRect> joined;
    joined.reserve(runs.size());
    for (const QRect& run : runs) {
        if (!joined.empty() && SameRow(joined.back(), run) && run.left() - joined.back().right() - 1 <= gap)
            joined.back().setRight(std::max(joined.back().right(), run.right()));
        else
            joined.push_back(run);
    }
    return joined;
}

QRegion RegionOf(const std::vector<QRect>& rects)
{
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QRect BoundingBox(const std::vector<QRect>& rects)
{
    QRect box;
    for (const QRect& rect : rects)
        box |= rect;
    return box;
}

}

LimitedRegion RegionFromRuns(std::vector<QRect> runs, std::size_t limit)
{
    const std::size_t count = runs.size();
    if (count <= limit)
        return { RegionOf(runs), count };
    const QRect box = BoundingBox(runs);
    // Once the gap spans the widest row every row is one run; only the
    // bounding box is left after that.
    for (int gap = 1; gap <= box.width(); gap = gap > std::numeric_limits<int>::max() / 2 ? box.width() + 1 : gap * 2) {
        runs = CloseGaps(runs, gap);
        if (runs.size() <= limit)
            return { RegionOf(runs), count };
    }
    return { QRegion(box), count };
}

LimitedRegion LimitRegion(const QRegion& region, std::size_t limit)
{
    const std::size_t count = static_cast<std::size_t>(region.rectCount());
    if (count <= limit)
        return { region, count };
    return RegionFromRuns(std::vector<QRect>(region.begin(), region.end()), limit);
}
