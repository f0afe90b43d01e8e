#include "host/script/GlobalFuncs.h"

#include <gtest/gtest.h>

namespace {

struct TokenRow {
    QString line;
    int start;
    QString expectedToken;
    int expectedPosition;
};

// Delimiters are skipped only up to the last character, which is returned even if it is a
// delimiter itself: "{}" gives "}" at 2. A start past the end gives an empty token and stays put,
// while 0 is treated as 1. Quotes don't group words, so 'a b' yields 'a.
TEST(TokensTest, NextToken)
{
    const std::vector<TokenRow> rows = {
        { "  CAPTION = 'Hi'", 1, "CAPTION", 3 },
        { "a.", 2, ".", 2 },
        { "a.", 3, "", 3 },
        { "okButton.CAPTION", 1, "okButton", 1 },
        { "okButton.CAPTION", 10, "CAPTION", 10 },
        { "x = 5", 2, "5", 5 },
        { "TITLE 'a b'", 7, "'a", 7 },
        { "\tword\t;", 1, "word", 2 },
        { "f(x)", 1, "f", 1 },
        { "(x)", 1, "x", 2 },
        { "{}", 1, "}", 2 },
        { "   ", 1, " ", 3 },
        { "", 1, "", 1 },
        { "abc", 10, "", 10 },
        { "abc", 0, "abc", 1 },
    };
    for (const TokenRow& row : rows) {
        int position = row.start;
        EXPECT_EQ(NextToken(row.line, position), row.expectedToken) << row.line.toStdString() << " @" << row.start;
        EXPECT_EQ(position, row.expectedPosition) << row.line.toStdString() << " @" << row.start;
    }
}

struct TrueRow {
    QString line;
    int start;
    bool expected;
    int expectedPosition;
};

// The whole token must be the word, in any letter case; a quote belongs to the token and spoils
// the match.
TEST(TokensTest, TokenIsTrue)
{
    const std::vector<TrueRow> rows = {
        { "SHOW true", 5, true, 6 },
        { "x True;", 2, true, 3 },
        { "x TRUEX", 2, false, 3 },
        { "x 'TRUE'", 2, false, 3 },
        { "x", 2, false, 2 },
    };
    for (const TrueRow& row : rows) {
        int position = row.start;
        EXPECT_EQ(TokenIsTrue(row.line, position), row.expected) << row.line.toStdString();
        EXPECT_EQ(position, row.expectedPosition) << row.line.toStdString();
    }
}

TEST(TokensTest, IsDelimiter)
{
    for (const QChar c : QStringLiteral(".(){};= \t"))
        EXPECT_TRUE(IsDelimiter(c)) << int(c.unicode());
    for (const QChar c : QStringLiteral("a,'\"#\n\r-[]"))
        EXPECT_FALSE(IsDelimiter(c)) << int(c.unicode());
    EXPECT_FALSE(IsDelimiter(QChar(0)));
    // Nothing beyond those nine, anywhere in the character set.
    const QString delimiters = QStringLiteral(".(){};= \t");
    for (int u = 0; u <= 0xFFFF; ++u)
        ASSERT_EQ(IsDelimiter(QChar(u)), delimiters.contains(QChar(u))) << u;
}

struct QuotedRow {
    QString line;
    int position;
    QString expected;
};

// The first quote at or after the position opens the text, whatever its role in the line. From 4
// in the "tail" row that is the closing quote at 7, so the text between 7 and 14 is returned.
TEST(TokensTest, QuotedText)
{
    const std::vector<QuotedRow> rows = {
        { "TITLE 'It''s'", 1, "It" },
        { "TITLE \"open", 1, "" },
        { "x \"a # b\"  ", 1, "a # b" },
        { "\"it's\"", 1, "it's" },
        { "'say \"hi\"'", 1, "say \"hi\"" },
        { "x 'abc' tail 'def'", 1, "abc" },
        { "x 'abc' tail 'def'", 4, " tail " },
        { "x 'abc' tail 'def'", 8, "def" },
        { "''", 1, "" },
        { "no quotes", 1, "" },
        { "'a'", 9, "" },
        { "", 1, "" },
    };
    for (const QuotedRow& row : rows)
        EXPECT_EQ(QuotedText(row.line, row.position), row.expected) << row.line.toStdString() << " @" << row.position;
}

} // namespace
