/*
 * Checks how text made of KEY=value lines and <KEY>...</KEY> blocks is taken apart. NextLine cuts
 * one line off the front of a text, ParseEntries collects keys and values in two parallel lists,
 * and FindEntry looks up a single key. The first two are driven by tables that pair an input with
 * its exact result.
 */
#include "loader/EntryText.h"

#include <gtest/gtest.h>

namespace {

struct NextLineRow {
    QString text;
    QString line;
    QString rest;
};

TEST(EntryTextTest, NextLineTakesTheFirstLineAndTheBreaksAfterIt)
{
    // The whole run of breaks after a line goes with it: "a\n\n\r\nb\r\n" gives "a" and leaves
    // "b\r\n". A break at the very start still ends an empty first line.
    const std::vector<NextLineRow> rows = {
        { "a\r\nb", "a", "b" },
        { "a\n\n\r\nb\r\n", "a", "b\r\n" },
        { "a\rb", "a", "b" },
        { "only", "only", "" },
        { "\r\na", "", "a" },
        { "", "", "" },
        { "  spaced  \nx", "  spaced  ", "x" },
    };
    for (const NextLineRow& row : rows) {
        // NextLine shortens its argument in place, so it works on a copy and the failure message
        // can still show the full input.
        QString text = row.text;
        EXPECT_EQ(NextLine(text), row.line) << row.text.toStdString();
        EXPECT_EQ(text, row.rest) << row.text.toStdString();
    }
}

struct EntriesRow {
    const char* name;
    QString text;
    QStringList keys;
    QStringList values;
};

TEST(EntryTextTest, ParseEntriesReadsLinesAndBlocks)
{
    // In the row cut by a comment, the # hides the first </A> together with the rest of its line,
    // so the block runs on to the second </A> and its value is "x\r\ny".
    const std::vector<EntriesRow> rows = {
        { "plain entries", "A=1\r\nB=2\r\n", { "A", "B" }, { "1", "2" } },
        { "blank around the key stays", "KEY = value", { "KEY " }, { " value" } },
        { "outer spaces trimmed", "   KEY=value   ", { "KEY" }, { "value" } },
        { "value ends at a second =", "SETUPURL=http://x/s.exe?a=b", { "SETUPURL" }, { "http://x/s.exe?a" } },
        { "comment cuts the value", "A=x#y", { "A" }, { "x" } },
        { "comment line", "#!PUF VERSION=1\r\nA=1", { "A" }, { "1" } },
        { "empty value", "A=", { "A" }, { "" } },
        { "line without =", "junk\r\nA=1", { "A" }, { "1" } },
        { "empty first line ends reading", "\r\nA=1", {}, {} },
        { "empty lines later are skipped", "A=1\r\n\r\n\r\nB=2", { "A", "B" }, { "1", "2" } },
        { "block over two lines", "<NOTES>first\r\nsecond</notes>", { "NOTES" }, { "first\r\nsecond" } },
        { "block on one line", "<A>x</A>tail", { "A" }, { "x" } },
        { "block keeps its spaces", "<A>\r\n  x  \r\n</A>", { "A" }, { "\r\n  x  \r\n" } },
        { "block cut by a comment", "<A>x#</A>\r\ny</A>", { "A" }, { "x\r\ny" } },
        { "unclosed block gives nothing", "A=1\r\n<B>x\r\ny", { "A" }, { "1" } },
        { "< without >", "<B\r\nA=1", { "A" }, { "1" } },
        { "entries inside a block are block lines", "<B>x\r\nA=1\r\n</B>", { "B" }, { "x\r\nA=1\r\n" } },
    };
    for (const EntriesRow& row : rows) {
        const Entries entries = ParseEntries(row.text);
        EXPECT_EQ(entries.keys, row.keys) << row.name;
        EXPECT_EQ(entries.values, row.values) << row.name;
        EXPECT_EQ(entries.count(), row.keys.size()) << row.name;
    }
}

TEST(EntryTextTest, FindEntryTakesTheFirstMatchIgnoringCase)
{
    QString value = "unchanged";
    EXPECT_TRUE(FindEntry("version=1\r\nVERSION=2", "VERSION", value));
    EXPECT_EQ(value, "1");
    value = "unchanged";
    // The blank before the = belongs to the key, so "VERSION " does not match "VERSION", and the
    // caller's value is left as it was.
    EXPECT_FALSE(FindEntry("VERSION = 2", "VERSION", value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_TRUE(FindEntry("<notes>a\r\nb</NOTES>", "Notes", value));
    EXPECT_EQ(value, "a\r\nb");
}

TEST(EntryTextTest, LongTextsAreReadWhole)
{
    QString text;
    // The number replaces both markers, giving K0=0 up to K19999=19999, hence the last value
    // below.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("K%1=%1\r\n").arg(i);
    const Entries entries = ParseEntries(text);
    ASSERT_EQ(entries.count(), 20000);
    EXPECT_EQ(entries.values.last(), "19999");
}

} // namespace
