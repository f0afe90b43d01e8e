/*
 * Checks a text search that returns the 1-based position of the first match at or after a start
 * position, or 0 when there is none. A single table drives it. Long texts are built with the
 * needle at a known position, because the search goes through the text in windows and the results
 * change around their edges.
 */
#include "common/FindFrom.h"

#include <gtest/gtest.h>

namespace {

struct FindRow {
    const char* name;
    int start;
    QString text;
    QString search;
    CompareMode mode;
    int expected;
};

// filler + needle + filler, the needle starting at 1-based position at.
QString textWithNeedleAt(int at, const QString& needle, int length)
{
    // Replacing as many characters as the needle has keeps the text at the given length, provided
    // the needle fits behind its position.
    QString text(length, QLatin1Char('x'));
    text.replace(at - 1, needle.size(), needle);
    return text;
}

// A start before the text searches from its beginning. An empty search text is found at the start
// itself while that lies on a character: 3 in "abc" gives 3, but 4 gives 0.
TEST(FindFromTest, FindsFirstOccurrenceAtOrAfterStart)
{
    // Placed at 16384, 16385 characters end at 32768, the end of the first window. One character
    // more ends at 32769, and the next window begins at 16385, too late to hold the first
    // character.
    const QString ys16385(16385, QLatin1Char('y'));
    const QString ys16386(16386, QLatin1Char('y'));
    const std::vector<FindRow> rows = {
        { "first", 1, "abcabc", "c", CompareMode::Exact, 3 },
        { "from the middle", 4, "abcabc", "c", CompareMode::Exact, 6 },
        { "at the start position", 3, "abcabc", "c", CompareMode::Exact, 3 },
        { "none after start", 7, "abcabc", "c", CompareMode::Exact, 0 },
        { "start beyond end", 99, "abc", "a", CompareMode::Exact, 0 },
        { "start before the text", 0, "abc", "b", CompareMode::Exact, 2 },
        { "exact respects case", 1, "ABC", "b", CompareMode::Exact, 0 },
        { "ignoring case", 1, "ABC", "b", CompareMode::IgnoreCase, 2 },
        { "empty search at start", 2, "abc", "", CompareMode::Exact, 2 },
        { "empty search on last character", 3, "abc", "", CompareMode::Exact, 3 },
        { "empty search beyond end", 4, "abc", "", CompareMode::Exact, 0 },
        { "empty text", 1, "", "", CompareMode::Exact, 0 },
        { "search longer than text", 1, "ab", "abc", CompareMode::Exact, 0 },
        { "across the first window's end", 1, textWithNeedleAt(32768, "ab", 40000), "ab", CompareMode::Exact, 32768 },
        { "in the last window", 1, textWithNeedleAt(39999, "ab", 40000), "ab", CompareMode::Exact, 39999 },
        { "start inside a later window", 20000, textWithNeedleAt(30000, "ab", 70000), "ab", CompareMode::Exact, 30000 },
        { "longest search that always fits", 1, textWithNeedleAt(16384, ys16385, 50000), ys16385, CompareMode::Exact, 16384 },
        // No window holds all of a longer search text that starts here.
        { "longer search between windows", 1, textWithNeedleAt(16384, ys16386, 50000), ys16386, CompareMode::Exact, 0 },
        { "longer search at a window start", 1, textWithNeedleAt(16385, ys16386, 50000), ys16386, CompareMode::Exact, 16385 },
    };
    for (const FindRow& row : rows)
        EXPECT_EQ(FindFrom(row.start, row.text, row.search, row.mode), row.expected) << row.name;
}

} // namespace
