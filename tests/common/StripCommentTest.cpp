/*
 * Checks that a line is cut at the first comment marker outside quotes, where each row says which
 * characters count as quotes. Blanks before the marker stay.
 */
#include "common/StripComment.h"

#include <gtest/gtest.h>

namespace {

struct StripRow {
    QString line;
    QString quotes;
    QString expected;
};

// A quote that is never closed protects the rest of the line. A character missing from the quotes
// is ordinary text, so 'a # b' is cut when only the double quote counts.
TEST(StripCommentTest, CutsAtFirstMarkerOutsideQuotes)
{
    const QChar hash('#');
    const std::vector<StripRow> rows = {
        { "TITLE 'x'", "\"", "TITLE 'x'" },
        { "a # b # c", "", "a " },
        { "#all comment", "\"", "" },
        { "x  \"a # b\"  ", "\"", "x  \"a # b\"  " },
        { "x 'a # b'", "\"", "x 'a " },
        { "x 'a # b'", "'\"", "x 'a # b'" },
        { "x \"a\" # c", "\"", "x \"a\" " },
        { "x \"a # never closed", "\"", "x \"a # never closed" },
        // Only the quote that opened a part closes it.
        { "'x\"#'#y", "'\"", "'x\"#'" },
        { "\"a\" \"#\" # c", "\"", "\"a\" \"#\" " },
        { "", "\"", "" },
    };
    for (const StripRow& row : rows)
        EXPECT_EQ(StripComment(row.line, hash, row.quotes), row.expected) << row.line.toStdString();
}

} // namespace
