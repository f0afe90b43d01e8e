#include "Pictures.h"
#include "host/window/Regions.h"
#include <QString>
#include <gtest/gtest.h>

namespace {

using Outline = std::vector<OutlinePoint>;

// Outlines are compared as text, so a failed check prints both point lists in readable form. Order
// and repeats count: a single pixel at (1,1) gives "(1,1)(1,1)", and an empty outline gives an
// empty string.
std::string Describe(const Outline& outline)
{
    std::string text;
    for (const OutlinePoint& point : outline)
        text += "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
    return text;
}

struct TraceCase {
    const char* name;
    QImage picture;
    // A closed walk: the start point is repeated at the end, which is why a single pixel is listed
    // twice. Empty when the picture has no shape pixel.
    Outline outline;
};

TEST(TraceOutline, FollowsTheOuterBoundaryOfTheFirstShapeClockwise)
{
    // The walk starts at the first shape pixel in reading order, row before column: of the two
    // blobs, (6,1) wins over (1,3) because row 1 comes first. Coming back to the start does not by
    // itself end the walk. In the touching case (1,1) is met again after (2,1), but (0,2) still
    // has to be visited. The one pixel picture has no outline because its only pixel is also pixel
    // (0,0), which sets the colour cut away.
    const TraceCase cases[] = {
        { "single pixel", DrawnPicture({ "....", ".#..", "...." }), { { 1, 1 }, { 1, 1 } } },
        { "rectangle (2,1)-(5,3)", DrawnPicture({ "........", "..####..", "..####..", "..####..", "........" }),
            { { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 }, { 5, 2 }, { 5, 3 }, { 4, 3 }, { 3, 3 }, { 2, 3 }, { 2, 2 }, { 2, 1 } } },
        { "two blobs: the one with the first shape pixel",
            DrawnPicture({ "..........", "......###.", "......###.", ".###......", ".###......", ".........." }),
            { { 6, 1 }, { 7, 1 }, { 8, 1 }, { 8, 2 }, { 7, 2 }, { 6, 2 }, { 6, 1 } } },
        { "ring: the outer boundary only", DrawnPicture({ ".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......." }),
            { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 }, { 5, 2 }, { 5, 3 }, { 5, 4 }, { 4, 4 }, { 3, 4 }, { 2, 4 },
                { 1, 4 }, { 1, 3 }, { 1, 2 }, { 1, 1 } } },
        { "touching the edges: outside counts as cut away", DrawnPicture({ "...###", "..####", ".#####", "######" }),
            { { 3, 0 }, { 4, 0 }, { 5, 0 }, { 5, 1 }, { 5, 2 }, { 5, 3 }, { 4, 3 }, { 3, 3 }, { 2, 3 }, { 1, 3 }, { 0, 3 },
                { 1, 2 }, { 2, 1 }, { 3, 0 } } },
        { "diagonal line: out and back", DrawnPicture({ "....", ".#..", "..#.", "...#" }),
            { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 2, 2 }, { 1, 1 } } },
        { "zigzag: diagonal steps both ways", DrawnPicture({ ".#", "#.", ".#" }),
            { { 1, 0 }, { 0, 1 }, { 1, 2 }, { 0, 1 }, { 1, 0 } } },
        { "start where two parts touch: both are traced before the outline closes", DrawnPicture({ "....", ".##.", "#..." }),
            { { 1, 1 }, { 2, 1 }, { 1, 1 }, { 0, 2 }, { 1, 1 } } },
        { "pixel (0,0) in a colour of its own: everything else is shape", DrawnPicture({ "r...", "....", "..#." }),
            { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 3, 1 }, { 3, 2 }, { 2, 2 }, { 1, 2 }, { 0, 2 }, { 0, 1 }, { 1, 0 } } },
        { "a colour one step off is shape: no tolerance", DrawnPicture({ "...", ".w." }), { { 1, 1 }, { 1, 1 } } },
        { "all pixels cut away", DrawnPicture({ "rrr", "rrr" }), {} },
        { "one pixel picture", DrawnPicture({ "#" }), {} },
        { "0 x 0 picture", QImage(0, 0, QImage::Format_RGB32), {} },
        { "no picture", QImage(), {} },
    };
    for (const TraceCase& c : cases) {
        // Adds the case name to a failure message; since EXPECT_EQ does not stop the test, the
        // remaining cases still run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(TraceOutline(c.picture)), Describe(c.outline));
    }
}

// The colours compare the same way whatever the picture's pixel format.
TEST(TraceOutline, GivesTheSameOutlineInEveryPixelFormat)
{
    // Only the corner pixel is cut away here, so "." and "#" are both shape and the inner
    // rectangle leaves no mark on the outline. The last step, (0,1) to (1,0), passes diagonally
    // around that corner.
    const QImage rectangle = DrawnPicture({ "r.....", ".####.", ".####.", "......" });
    const Outline expected { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 }, { 5, 1 }, { 5, 2 }, { 5, 3 }, { 4, 3 }, { 3, 3 },
        { 2, 3 }, { 1, 3 }, { 0, 3 }, { 0, 2 }, { 0, 1 }, { 1, 0 } };
    // Conversion may round colours, as RGB16 does, or move them into a colour table, as Indexed8
    // does. The outline stays the same as long as the corner keeps a colour that no other pixel
    // has.
    const QImage::Format formats[] = {
        QImage::Format_RGB32,
        QImage::Format_ARGB32,
        QImage::Format_ARGB32_Premultiplied,
        QImage::Format_RGB888,
        QImage::Format_BGR888,
        QImage::Format_RGB16,
        QImage::Format_RGBX8888,
        QImage::Format_RGBA8888,
        QImage::Format_RGBA64,
        QImage::Format_Indexed8,
    };
    for (QImage::Format format : formats) {
        SCOPED_TRACE(format);
        EXPECT_EQ(Describe(TraceOutline(rectangle.convertToFormat(format))), Describe(expected));
    }
}

TEST(TraceOutline, ComparesAlphaOnlyWhereThePictureHasAnAlphaChannel)
{
    struct Case {
        const char* name;
        QImage::Format format;
        QRgb background;
        QRgb pixel;
        Outline outline;
    };
    // In the last case both words hold the colour 10, 20, 30 and differ only in the top byte,
    // which RGB32 does not use. The centre therefore equals the background and no outline is
    // expected.
    const Case cases[] = {
        { "alpha channel: same colour, other alpha is shape", QImage::Format_ARGB32, qRgba(10, 20, 30, 255),
            qRgba(10, 20, 30, 128), { { 1, 1 }, { 1, 1 } } },
        { "alpha channel: fully transparent on opaque is shape", QImage::Format_ARGB32, qRgba(10, 20, 30, 255),
            qRgba(10, 20, 30, 0), { { 1, 1 }, { 1, 1 } } },
        { "no alpha channel: the unused byte does not count", QImage::Format_RGB32, 0xFF0A141Eu, 0x000A141Eu, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(3, 3, c.format);
        picture.fill(Qt::black);
        // Written as raw words, so that the unused byte of RGB32 is really
        // what the case says.
        for (int y = 0; y < 3; ++y) {
            // The formats in the table store one 32-bit word a pixel, which is what lets a row be
            // written as QRgb values. A case with another pixel size could not use this loop.
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < 3; ++x)
                row[x] = x == 1 && y == 1 ? c.pixel : c.background;
        }
        EXPECT_EQ(Describe(TraceOutline(picture)), Describe(c.outline));
    }
}

// A lone shape pixel is found wherever it stands in its row: among the
// pixels that are compared four at a time and among those left at the end.
TEST(TraceOutline, FindsALonePixelAnywhereInItsRow)
{
    for (int width = 1; width <= 9; ++width) {
        for (int x = 0; x < width; ++x) {
            SCOPED_TRACE(std::to_string(width) + " wide, pixel at " + std::to_string(x));
            QImage picture(width, 2, QImage::Format_RGB32);
            picture.fill(Qt::white);
            picture.setPixel(x, 1, qRgb(0, 0, 0));
            EXPECT_EQ(Describe(TraceOutline(picture)), Describe({ { x, 1 }, { x, 1 } }));
        }
    }
}

// The polygon region covers pixel areas: a vertex at a pixel position is the
// top-left corner of that pixel, so a shape loses its last column and row.
TEST(RegionFromOutline, CoversTheAreaInsideTheTracedPolygon)
{
    struct Case {
        const char* name;
        QImage picture;
        QRegion region;
    };
    // The rectangle is 4 x 3 pixels, but its corner points (2,1) and (5,3) span only 3 x 2, hence
    // QRegion(2, 1, 3, 2). The ring gives a filled 4 x 3 area, since its inner border is never
    // traced.
    const Case cases[] = {
        { "rectangle (2,1)-(5,3)", DrawnPicture({ "........", "..####..", "..####..", "..####..", "........" }),
            QRegion(2, 1, 3, 2) },
        { "single pixel: one vertex, no area", DrawnPicture({ "....", ".#..", "...." }), QRegion() },
        { "diagonal line: no area", DrawnPicture({ "....", ".#..", "..#.", "...#" }), QRegion() },
        { "two blobs: the second is cut away",
            DrawnPicture({ "..........", "......###.", "......###.", ".###......", ".###......" }), QRegion(6, 1, 2, 1) },
        { "ring: the hole stays", DrawnPicture({ ".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......." }),
            QRegion(1, 1, 4, 3) },
        { "all pixels cut away", DrawnPicture({ "...", "..." }), QRegion() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegionFromOutline(TraceOutline(c.picture)), c.region);
    }
}

// A slanted edge: the staircase of the trace gives runs that grow row by row.
TEST(RegionFromOutline, FollowsASlantedEdgeRowByRow)
{
    // The left edge runs through (3,0), (2,1), (1,2) and (0,3), so the rows begin at x = 3, 2 and
    // 1. Each ends before column 5, giving widths of 2, 3 and 4, and the picture's fourth row
    // drops out.
    const QImage picture = DrawnPicture({ "...###", "..####", ".#####", "######" });
    const QRegion region = RegionFromOutline(TraceOutline(picture));
    QRegion expected;
    expected += QRect(3, 0, 2, 1);
    expected += QRect(2, 1, 3, 1);
    expected += QRect(1, 2, 4, 1);
    EXPECT_EQ(region, expected);
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
}

}
