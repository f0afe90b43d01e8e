/*
 * Checks the cutting of a text at a separator and the return of its n-th piece, counted from 1. A
 * number outside the pieces gives an empty string, just as an empty piece does, so the result
 * alone does not tell the two apart.
 */
#include "common/NthField.h"

#include <gtest/gtest.h>

namespace {

struct FieldRow {
    QString text;
    int n;
    QString separator;
    CompareMode mode;
    QString expected;
};

// One line end is cut from the end of a piece: "a\r\n\r\n" keeps its first "\r\n", and a lone "\r"
// stays. With an empty separator the whole text is piece 1.
TEST(NthFieldTest, ReturnsPieceOrEmpty)
{
    // The long first piece puts the separators beyond position 40000.
    const QString longText = QString(40000, QLatin1Char('x')) + ",y,z";
    const std::vector<FieldRow> rows = {
        { "a,b,c", 1, ",", CompareMode::Exact, "a" },
        { "a,b,c", 2, ",", CompareMode::Exact, "b" },
        { "a,b,c", 3, ",", CompareMode::Exact, "c" },
        { "a,b,c", 4, ",", CompareMode::Exact, "" },
        { "a,b,c", 0, ",", CompareMode::Exact, "" },
        { "a,b,c", -1, ",", CompareMode::Exact, "" },
        { "a,,c", 2, ",", CompareMode::Exact, "" },
        { "a,b,", 3, ",", CompareMode::Exact, "" },
        { "", 1, ",", CompareMode::Exact, "" },
        { "HTTP/1.1 200 OK\r\n", 2, " ", CompareMode::IgnoreCase, "200" },
        { "a::b::c", 3, "::", CompareMode::Exact, "c" },
        { "aXbxc", 2, "x", CompareMode::Exact, "c" },
        { "aXbxc", 2, "x", CompareMode::IgnoreCase, "b" },
        { "aXbxc", 3, "x", CompareMode::IgnoreCase, "c" },
        { "a\r\n,b", 1, ",", CompareMode::Exact, "a" },
        { "a,b\r\n", 2, ",", CompareMode::Exact, "b" },
        { "a\r\n\r\n", 1, ",", CompareMode::Exact, "a\r\n" },
        { "a\rb", 1, ",", CompareMode::Exact, "a\rb" },
        { "abc", 1, "", CompareMode::Exact, "abc" },
        { "abc", 2, "", CompareMode::Exact, "" },
        { longText, 2, ",", CompareMode::Exact, "y" },
        { longText, 3, ",", CompareMode::Exact, "z" },
    };
    for (const FieldRow& row : rows)
        EXPECT_EQ(NthField(row.text, row.n, row.separator, row.mode), row.expected)
            << row.text.left(40).toStdString() << " #" << row.n;
}

} // namespace
