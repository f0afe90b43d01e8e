#include "host/window/WindingFill.h"
#include "host/window/Regions.h"
#include <QPolygon>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The pixels the two regions disagree on; empty when they hold the same.
QRegion Difference(const QRegion& a, const QRegion& b) { return a.xored(b); }

QRegion QtWindingRegion(const QPolygon& polygon) { return QRegion(polygon, Qt::WindingFill); }

QRegion OurWindingRegion(const QPolygon& polygon)
{
    return WindingFillRegion(std::span<const QPoint>(polygon.constData(), static_cast<size_t>(polygon.size())));
}

// Shapes of every kind the rule must agree on: stars and knots that cross
// themselves, loops wound twice, edges that touch, steep and shallow slopes,
// negative coordinates.
TEST(WindingFillRegion, HoldsThePixelsOfTheWindingPolygonRegion)
{
    struct Case {
        const char* name;
        QPolygon polygon;
    };
    const Case cases[] = {
        { "no points", QPolygon() },
        { "one point", QPolygon({ QPoint(3, 3) }) },
        { "two points", QPolygon({ QPoint(0, 0), QPoint(5, 9) }) },
        { "rectangle", QPolygon(QRect(2, 3, 7, 5)) },
        { "triangle with shallow and steep sides", QPolygon({ QPoint(0, 0), QPoint(37, 5), QPoint(3, 41) }) },
        { "five-pointed star, self-crossing",
            QPolygon({ QPoint(50, 0), QPoint(79, 90), QPoint(2, 35), QPoint(98, 35), QPoint(21, 90) }) },
        { "square wound twice",
            QPolygon({ QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10), QPoint(0, 0), QPoint(10, 0), QPoint(10, 10),
                QPoint(0, 10) }) },
        { "two squares wound opposite ways, overlapping",
            QPolygon({ QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10), QPoint(0, 0), QPoint(5, 5), QPoint(5, 15),
                QPoint(15, 15), QPoint(15, 5), QPoint(5, 5) }) },
        { "bow tie", QPolygon({ QPoint(0, 0), QPoint(20, 20), QPoint(20, 0), QPoint(0, 20) }) },
        { "negative coordinates", QPolygon({ QPoint(-30, -7), QPoint(-2, -20), QPoint(4, 9), QPoint(-11, 3) }) },
        { "spike out and back",
            QPolygon({ QPoint(0, 0), QPoint(8, 0), QPoint(8, 8), QPoint(30, 2), QPoint(8, 8), QPoint(0, 8) }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Difference(OurWindingRegion(c.polygon), QtWindingRegion(c.polygon)).isEmpty());
        EXPECT_EQ(OurWindingRegion(c.polygon), QtWindingRegion(c.polygon));
    }
}

// Random polygons, of few points far apart and of many points a step apart
// as traced outlines are: any difference in the rule shows up here.
TEST(WindingFillRegion, AgreesOnRandomPolygons)
{
    QRandomGenerator random(20261218);
    for (int round = 0; round < 400; ++round) {
        QPolygon polygon;
        const bool steps = round % 2 == 1;
        const int points = steps ? 20 + random.bounded(400) : 3 + random.bounded(12);
        QPoint point(random.bounded(-20, 60), random.bounded(-20, 60));
        for (int i = 0; i < points; ++i) {
            if (steps)
                point += QPoint(random.bounded(-1, 2), random.bounded(-1, 2));
            else
                point = QPoint(random.bounded(-20, 60), random.bounded(-20, 60));
            polygon.append(point);
        }
        SCOPED_TRACE(round);
        ASSERT_TRUE(Difference(OurWindingRegion(polygon), QtWindingRegion(polygon)).isEmpty());
    }
}

// A comb of one-pixel teeth below a spine, on pixel (0, 0)'s colour.
QImage Comb(int side, int toothWidth)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(qRgb(254, 1, 254));
    for (int y = 1; y < side - 1; ++y) {
        for (int x = 1; x < side - 1; ++x) {
            const bool spine = y <= 2;
            const bool tooth = (x - 1) % (toothWidth + 1) < toothWidth;
            if (spine || tooth)
                picture.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return picture;
}

QPolygon AsPolygon(const std::vector<OutlinePoint>& outline)
{
    QPolygon polygon;
    for (size_t i = 0; i + 1 < outline.size(); ++i)
        polygon.append(QPoint(outline[i].x, outline[i].y));
    return polygon;
}

TEST(RegionFromOutline, GivesTheWindingRegionOfLongAndCombedOutlines)
{
    struct Case {
        const char* name;
        QImage picture;
    };
    QImage column(3, 4096, QImage::Format_RGB32);
    column.fill(Qt::black);
    column.setPixel(0, 0, qRgb(255, 255, 255));
    const Case cases[] = {
        { "comb of one-pixel teeth", Comb(150, 1) },
        { "comb of two-pixel teeth", Comb(150, 2) },
        { "tall column", column },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<OutlinePoint> outline = TraceOutline(c.picture);
        ASSERT_FALSE(outline.empty());
        EXPECT_EQ(RegionFromOutline(outline), QtWindingRegion(AsPolygon(outline)));
    }
}

// The sizes that took minutes: a 1 x 262144 column has an outline that runs
// down and back up, with no area; the 1500 x 1500 comb keeps its spine and the
// teeth of two pixels lose their right column as every shape does.
TEST(RegionFromOutline, ShapesTheLargeHostilePictures)
{
    QImage column(1, 262144, QImage::Format_RGB32);
    column.fill(Qt::black);
    column.setPixel(0, 0, qRgb(255, 255, 255));
    EXPECT_TRUE(RegionFromOutline(TraceOutline(column)).isEmpty());

    constexpr int Side = 1500;
    const QRegion comb = RegionFromOutline(TraceOutline(Comb(Side, 2)));
    QRegion expected(1, 1, Side - 3, 2);
    for (int x = 1; x + 1 < Side - 1; x += 3)
        expected += QRect(x, 3, 1, Side - 5);
    EXPECT_TRUE(Difference(comb, expected).isEmpty());
}

}
