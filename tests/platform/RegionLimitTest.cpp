#include "platform/RegionLimit.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// One-pixel runs every other pixel: a checkerboard, as a picture of
// alternating alpha gives them.
std::vector<QRect> CheckerboardRuns(int width, int height)
{
    std::vector<QRect> runs;
    for (int y = 0; y < height; ++y)
        for (int x = y % 2; x < width; x += 2)
            runs.emplace_back(x, y, 1, 1);
    return runs;
}

TEST(RegionFromRuns, PastTheLimitClosesGapsWithinRowsAndKeepsEveryPixel)
{
    struct Row {
        const char* name;
        std::vector<QRect> runs;
        std::size_t limit;
        bool simplified;
        int mostRects; // the region's rectangles at most
    };
    std::vector<QRect> gaps;
    // Gaps of 1, 3 and 7 pixels in each of 4 rows: closing gaps of 1, then
    // 2, then 4 pixels leaves 3, 2, 1 runs per row.
    for (int y = 0; y < 4; ++y)
        for (const int x : { 0, 2, 6, 14 })
            gaps.emplace_back(x, y, 1, 1);
    const Row rows[] = {
        { "within the limit", CheckerboardRuns(8, 8), 64, false, 32 },
        { "a 2048 x 2048 checkerboard", CheckerboardRuns(2048, 2048), MaxRegionRects, true, 2048 },
        { "gaps doubled until it holds", gaps, 8, true, 8 },
        { "more rows than the limit: the bounding box", CheckerboardRuns(4, 10), 5, true, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QRegion original;
        original.setRects(row.runs.data(), int(row.runs.size()));
        const LimitedRegion limited = RegionFromRuns(row.runs, row.limit);
        EXPECT_EQ(limited.originalCount, row.runs.size());
        EXPECT_EQ(limited.originalCount > row.limit, row.simplified);
        EXPECT_LE(std::size_t(limited.region.rectCount()), row.limit);
        EXPECT_LE(limited.region.rectCount(), row.mostRects);
        EXPECT_TRUE((original - limited.region).isEmpty()) << "a pixel of the picture was lost";
        EXPECT_TRUE((limited.region - QRegion(original.boundingRect())).isEmpty());
    }
}

TEST(LimitRegion, SimplifiesARegionMadeOtherwise)
{
    const std::vector<QRect> runs = CheckerboardRuns(600, 300);
    QRegion region;
    region.setRects(runs.data(), int(runs.size()));
    const LimitedRegion limited = LimitRegion(region, 1000);
    EXPECT_TRUE(limited.simplified());
    EXPECT_LE(limited.region.rectCount(), 1000);
    EXPECT_TRUE((region - limited.region).isEmpty());
    EXPECT_EQ(LimitRegion(QRegion(0, 0, 5, 5)).region, QRegion(0, 0, 5, 5));
}

} // namespace
