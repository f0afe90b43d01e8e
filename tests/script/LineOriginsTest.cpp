#include "host/records/LineOrigins.h"

#include <gtest/gtest.h>

namespace {

LineOrigins Assembled()
{
    LineOrigins origins;
    for (int number : { 1, 2, 3 })
        origins.append({ QStringLiteral("main.zel"), number });
    origins.append({ QStringLiteral("part.inc"), 1 });
    origins.append({ QStringLiteral("main.zel"), 5 });
    return origins;
}

// Each line's origin, through a copy and a moved table too: a copy that
// grows leaves its original as it was.
TEST(LineOrigins, EachLineKeepsItsFileAndNumberThroughCopiesAndMoves)
{
    const LineOrigins original = Assembled();
    LineOrigins copy = original;
    copy.append({ QStringLiteral("other.zel"), 9 });
    LineOrigins assigned;
    assigned = copy;
    LineOrigins moved = std::move(assigned);
    const struct {
        int line;
        LineOrigin inOriginal;
        LineOrigin inCopy;
    } rows[] = {
        { 0, {}, {} },
        { 1, { "main.zel", 1 }, { "main.zel", 1 } },
        { 3, { "main.zel", 3 }, { "main.zel", 3 } },
        { 4, { "part.inc", 1 }, { "part.inc", 1 } },
        { 5, { "main.zel", 5 }, { "main.zel", 5 } },
        { 6, {}, { "other.zel", 9 } },
        { 7, {}, {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(original.at(row.line), row.inOriginal);
        EXPECT_EQ(copy.at(row.line), row.inCopy);
        EXPECT_EQ(moved.at(row.line), row.inCopy);
    }
    EXPECT_EQ(original.count(), 5);
    EXPECT_EQ(moved.count(), 6);
    EXPECT_EQ(LineOrigins().count(), 0);
    EXPECT_EQ(LineOrigins().at(1), LineOrigin());
    EXPECT_EQ(LineOrigins(QStringLiteral("page.html")).at(1000), LineOrigin({ "page.html", 0 }));
}

}
