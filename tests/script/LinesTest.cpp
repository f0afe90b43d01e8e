/*
 * Tests the helpers for text of several lines: normalising line breaks, counting, fetching and
 * splitting lines, and trimming blanks. Tables fix the edge cases, and random texts then compare
 * two ways to the same result: normalising against plain replacing, and SplitLines against a walk
 * with GetLine. The random generators have fixed seeds, so a failing text comes up again in the
 * next run.
 */
#include "host/script/GlobalFuncs.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

struct NormalizeRow {
    QString text;
    QString expected;
};

TEST(LinesTest, NormalizeLineBreaks)
{
    // Each \r\n or lone \r counts as one break, and a run of breaks shrinks to a single \n, so
    // blank lines vanish: "\r\r\n" is two breaks and becomes "\n".
    const std::vector<NormalizeRow> rows = {
        { "a\r\n\r\nb\rc\n", "a\nb\nc\n" },
        { "", "" },
        { "abc", "abc" },
        { "\r", "\n" },
        { "\n\n\n", "\n" },
        { "\r\r\n", "\n" },
        { "\n\ra\r\n", "\na\n" },
        { "a\n\r\n\rb", "a\nb" },
    };
    for (const NormalizeRow& row : rows)
        EXPECT_EQ(NormalizeLineBreaks(row.text), row.expected) << row.text.toStdString();
}

// The normalisation as it is defined, through ReplaceAll.
QString normalizedByReplacing(QString text)
{
    ReplaceAll(text, "\r\n", "\n");
    ReplaceAll(text, "\r", "\n");
    // One pass can leave neighbours behind, as four breaks become two, so it repeats until a pass
    // returns "0".
    while (ReplaceAll(text, "\n\n", "\n") != "0") { }
    return text;
}

QString randomText(QRandomGenerator& random, int maxLength)
{
    // The \n is there twice, so half of the six characters are line break characters and runs of
    // them are frequent.
    static const QString alphabet = QStringLiteral("ab \r\n\n");
    QString text;
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(random.bounded(static_cast<int>(alphabet.size()))));
    return text;
}

TEST(LinesTest, NormalizeAgreesWithReplacingOnRandomTexts)
{
    QRandomGenerator random(11);
    for (int i = 0; i < 2000; ++i) {
        const QString text = randomText(random, 40);
        ASSERT_EQ(NormalizeLineBreaks(text), normalizedByReplacing(text)) << text.toStdString();
    }
}

struct LinesRow {
    QString text;
    QStringList lines;
};

TEST(LinesTest, CountGetAndSplitAgree)
{
    // A \n ends a line and does not begin another, so "a\n" has one line and "\n" has one empty
    // line. A \r is ordinary text here and stays in the line.
    const std::vector<LinesRow> rows = {
        { "", {} },
        { "a", { "a" } },
        { "a\n", { "a" } },
        { "\n", { "" } },
        { "\na", { "", "a" } },
        { "a\n\nb", { "a", "", "b" } },
        { "a\nb\n", { "a", "b" } },
        { "a\r\nb", { "a\r", "b" } },
        { NormalizeLineBreaks("a\r\n\r\nb\rc\n"), { "a", "b", "c" } },
    };
    for (const LinesRow& row : rows) {
        const int count = static_cast<int>(row.lines.size());
        EXPECT_EQ(CountLines(row.text), count) << row.text.toStdString();
        for (int n = 1; n <= count; ++n)
            EXPECT_EQ(GetLine(row.text, n), row.lines[n - 1]) << row.text.toStdString() << " #" << n;
        // Lines count from 1 and -1 means the last one; other numbers outside the range give an
        // empty string.
        EXPECT_EQ(GetLine(row.text, -1), count > 0 ? row.lines.last() : QString()) << row.text.toStdString();
        EXPECT_EQ(GetLine(row.text, 0), "");
        EXPECT_EQ(GetLine(row.text, -2), "");
        EXPECT_EQ(GetLine(row.text, count + 1), "");
        EXPECT_EQ(SplitLines(row.text), row.lines) << row.text.toStdString();
    }
}

TEST(LinesTest, SplitLinesAgreesWithGetLineOnRandomTexts)
{
    QRandomGenerator random(5);
    for (int i = 0; i < 2000; ++i) {
        const QString text = randomText(random, 40);
        // Builds the expected list line by line, so SplitLines has to agree with CountLines and
        // GetLine together.
        QStringList walked;
        for (int n = 1; n <= CountLines(text); ++n)
            walked.append(GetLine(text, n));
        ASSERT_EQ(SplitLines(text), walked) << text.toStdString();
    }
}

struct TrimRow {
    QString text;
    QString expected;
};

TEST(LinesTest, TrimBlanksRemovesOnlySpacesAndTabs)
{
    // Line breaks at the ends stay, unlike with a trim of all white space.
    const std::vector<TrimRow> rows = {
        { " \t a b \t ", "a b" },
        { "\na\n", "\na\n" },
        { "   ", "" },
        { "", "" },
        { "\ta", "a" },
    };
    for (const TrimRow& row : rows)
        EXPECT_EQ(TrimBlanks(row.text), row.expected) << row.text.toStdString();
}

} // namespace
