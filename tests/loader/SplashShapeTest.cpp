/*
 * Checks the way from a splash picture to a window region: TraceEdgeOutline walks around the shape
 * and returns a closed list of points, and SplashRegion fills that outline, moved by an offset.
 * The pictures are tiny drawings, so the expected outline or region can be given by hand or
 * collected pixel by pixel. FrameOffsets supplies the offset for a window whose outer size differs
 * from its client area.
 */
#include "loader/SplashShape.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QColor Background(Qt::white);
const QColor Shape(Qt::blue);

QImage Picture(int width, int height, const std::vector<QRect>& shapes)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Background);
    QPainter painter(&picture);
    for (const QRect& rect : shapes)
        painter.fillRect(rect, Shape);
    return picture;
}

// The pixels of the region as a set of rectangles that a test can compare.
QRegion ShapePixels(const QImage& picture)
{
    QRegion region;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The top left pixel defines the background, so a test picture must leave that corner
            // free of the shape.
            if (picture.pixel(x, y) != picture.pixel(0, 0))
                region += QRect(x, y, 1, 1);
        }
    }
    return region;
}

// Reduces an outline of unit steps to the points where its direction changes. The last point
// repeats the first and is skipped.
std::vector<QPoint> Corners(const std::vector<QPoint>& outline)
{
    std::vector<QPoint> corners;
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        // Wraps around past the repeated end point: with 5 points, index 0 looks back to (0 + 3) %
        // 4 = 3, the last distinct one. An empty outline never gets here.
        const QPoint before = outline[(i + outline.size() - 2) % (outline.size() - 1)];
        const QPoint after = outline[i + 1];
        if ((outline[i] - before) != (after - outline[i]))
            corners.push_back(outline[i]);
    }
    return corners;
}

TEST(SplashShapeTest, ASinglePixelIsItsUnitSquare)
{
    const QImage picture = Picture(4, 4, { QRect(1, 2, 1, 1) });
    const std::vector<QPoint> outline = TraceEdgeOutline(picture);
    // Points are pixel corners, not centres, so one pixel gives four steps, clockwise from its top
    // left.
    EXPECT_EQ(outline, (std::vector<QPoint> { { 1, 2 }, { 2, 2 }, { 2, 3 }, { 1, 3 }, { 1, 2 } }));
    EXPECT_EQ(SplashRegion(outline, {}), QRegion(1, 2, 1, 1));
}

TEST(SplashShapeTest, ARectangleIsEnclosedExactly)
{
    // A QRect made from two points includes both, so this one covers x 2 to 5 and y 1 to 3. The
    // outline runs along the far sides of those pixels, at 6 and 4.
    const QImage picture = Picture(8, 6, { QRect(QPoint(2, 1), QPoint(5, 3)) });
    const std::vector<QPoint> outline = TraceEdgeOutline(picture);
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline.front(), QPoint(2, 1));
    EXPECT_EQ(outline.back(), outline.front());
    EXPECT_EQ(Corners(outline), (std::vector<QPoint> { { 2, 1 }, { 6, 1 }, { 6, 4 }, { 2, 4 } }));
    EXPECT_EQ(SplashRegion(outline, {}), ShapePixels(picture));
}

struct ShapeRow {
    const char* name;
    QImage picture;
    QRegion expected;
};

TEST(SplashShapeTest, RegionsCoverTheTracedPart)
{
    // Touches the top, right and bottom edges but leaves column 0 as background.
    const QImage edges = Picture(5, 4, { QRect(1, 0, 4, 4) });
    const QImage blobs = Picture(9, 5, { QRect(1, 1, 2, 2), QRect(5, 2, 3, 2) });
    const QImage ring = Picture(7, 7, { QRect(1, 1, 5, 5) });
    QImage withHole = ring;
    // The outline follows the outer border alone, so the expected region is the full 5 x 5 square,
    // hole included.
    withHole.setPixelColor(3, 3, Background);
    const QImage diagonal = Picture(5, 5, { QRect(1, 1, 1, 1), QRect(2, 2, 1, 1), QRect(3, 3, 1, 1) });
    const QImage lShape = Picture(6, 6, { QRect(1, 1, 1, 4), QRect(1, 4, 4, 1) });
    const std::vector<ShapeRow> rows = {
        { "a shape on the picture's edges", edges, ShapePixels(edges) },
        { "only the first blob", blobs, QRegion(1, 1, 2, 2) },
        { "a ring keeps its hole filled", withHole, QRegion(1, 1, 5, 5) },
        { "diagonal neighbours are one shape", diagonal, ShapePixels(diagonal) },
        { "a concave shape", lShape, ShapePixels(lShape) },
    };
    for (const ShapeRow& row : rows)
        EXPECT_EQ(SplashRegion(TraceEdgeOutline(row.picture), {}), row.expected) << row.name;
}

// A picture of one colour and a null image both give an empty outline, and an empty outline gives
// an empty region.
TEST(SplashShapeTest, APictureWithoutShapeHasNoOutline)
{
    EXPECT_TRUE(TraceEdgeOutline(Picture(3, 3, {})).empty());
    EXPECT_TRUE(TraceEdgeOutline(QImage()).empty());
    EXPECT_TRUE(SplashRegion({}, {}).isEmpty());
}

// Both pixels have the same colour and differ in alpha alone, so comparing just red, green and
// blue would find no shape.
TEST(SplashShapeTest, AlphaCountsInPicturesThatHaveIt)
{
    QImage picture(3, 3, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 0));
    picture.setPixel(1, 1, qRgba(10, 20, 30, 255));
    EXPECT_EQ(SplashRegion(TraceEdgeOutline(picture), {}), QRegion(1, 1, 1, 1));
}

// The x offset is half the extra width, and the y offset is the extra height less that x: 108 x
// 110 around 100 x 80 gives 8 / 2 = 4 and 30 - 4 = 26.
TEST(SplashShapeTest, FrameOffsetsMoveTheOutlineIntoTheClientArea)
{
    EXPECT_EQ(FrameOffsets(QSize(100, 80), QSize(100, 80)), QPoint(0, 0));
    // 8 pixels of side frames, 30 of caption and frames above and below.
    EXPECT_EQ(FrameOffsets(QSize(108, 110), QSize(100, 80)), QPoint(4, 26));
    // Halves go to the even neighbour.
    EXPECT_EQ(FrameOffsets(QSize(105, 80), QSize(100, 80)), QPoint(2, -2));
    // Half of 7 is 3.5, which goes up to 4, while the 2.5 above goes down to 2. With no extra
    // height, y becomes 0 - 4.
    EXPECT_EQ(FrameOffsets(QSize(107, 80), QSize(100, 80)), QPoint(4, -4));
    // The pixel at (1, 1) moves by (4, 26) to (5, 27).
    EXPECT_EQ(SplashRegion(TraceEdgeOutline(Picture(3, 3, { QRect(1, 1, 1, 1) })), QPoint(4, 26)), QRegion(5, 27, 1, 1));
}

} // namespace
