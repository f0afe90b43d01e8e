/*
 * ReplaceAll edits a text in place, ignoring letter case, and returns the number of replacements
 * as text. Fixed rows pin the results, and a slow reference routine that restarts its search from
 * the front is compared with it on random texts. The reference ends only for pairs that cannot
 * keep producing new occurrences, so the random test filters its pairs; a replacement that feeds
 * itself is tested separately.
 */
#include "host/script/GlobalFuncs.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

struct ReplaceRow {
    QString text;
    QString search;
    QString replacement;
    QString expectedText;
    QString expectedCount;
};

TEST(ReplaceAllTest, ReplacesLeftmostOccurrenceUntilNoneIsLeft)
{
    // Results of a replacement are searched again. With "ab" to "bba", "aab" becomes "abba", then
    // "bbaba", then "bbbbaa", which makes 3. An empty search text changes nothing and counts 0.
    const std::vector<ReplaceRow> rows = {
        { "a;b;c", ";", "\r\n", "a\r\nb\r\nc", "2" },
        { "\t\tx\t", "\t", " ", "  x ", "3" },
        { "ABab", "ab", "x", "xx", "2" },
        { "abc", "z", "x", "abc", "0" },
        { "", "a", "b", "", "0" },
        { "abc", "", "x", "abc", "0" },
        // A replacement forms a new occurrence with the text before it.
        { "aaa", "aa", "a", "a", "2" },
        { "aaaa", "aa", "a", "a", "3" },
        { "\n\n\n\n", "\n\n", "\n", "\n", "3" },
        { "a\r\r\nb", "\r\n", "\n", "a\nb", "2" },
        { "xaab", "ab", "b", "xb", "2" },
        { "aab", "ab", "bba", "bbbbaa", "3" },
        // A replacement holding the search text: one pass from the left.
        { "aa", "a", "aa", "aaaa", "2" },
        { "abab", "AB", "xab", "xabxab", "2" },
        { "a", "a", "A", "A", "1" },
    };
    for (const ReplaceRow& row : rows) {
        QString text = row.text;
        EXPECT_EQ(ReplaceAll(text, row.search, row.replacement), row.expectedCount) << row.text.toStdString();
        EXPECT_EQ(text, row.expectedText) << row.text.toStdString();
    }
}

// The routine as it is defined: search from the front after every replacement.
qint64 restartingReplace(QString& text, const QString& search, const QString& replacement)
{
    qint64 count = 0;
    for (qsizetype at = text.indexOf(search, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(search, 0, Qt::CaseInsensitive)) {
        text.replace(at, search.size(), replacement);
        ++count;
    }
    return count;
}

QString randomText(QRandomGenerator& random, const QString& alphabet, int maxLength)
{
    QString text;
    // The upper bound of bounded() is exclusive, so the 1 is added to make maxLength itself
    // possible; length 0 occurs too.
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(random.bounded(static_cast<int>(alphabet.size()))));
    return text;
}

TEST(ReplaceAllTest, AgreesWithRestartingSearchOnRandomTexts)
{
    const QString alphabet = QStringLiteral("aAb;\t\r\n");
    const std::vector<std::pair<QString, QString>> callerPairs = {
        { "\t", " " },
        { ";", "\r\n" },
        { "\r\n", "\n" },
        { "\r", "\n" },
        { "\n\n", "\n" },
    };
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    QRandomGenerator random(7);
    for (int i = 0; i < 3000; ++i) {
        const QString text = randomText(random, alphabet, 30);
        // Even rounds use these pairs: i = 0, 2, 4, 6, 8 selects 0, 2, 4, 1, 3, so each pair gets
        // its turn.
        std::pair<QString, QString> pair = callerPairs[i % callerPairs.size()];
        if (i % 2 == 1) {
            // A shorter replacement always ends the restarting search.
            pair.first = randomText(random, "aAb", 3);
            pair.second = randomText(random, "aAb", 2);
            // Keeps the reference from looping: an empty search never runs out, and an equal or
            // longer replacement might not either.
            if (pair.first.isEmpty() || pair.second.size() >= pair.first.size())
                continue;
        }
        QString expected = text;
        const qint64 expectedCount = restartingReplace(expected, pair.first, pair.second);
        QString actual = text;
        ASSERT_EQ(ReplaceAll(actual, pair.first, pair.second), QString::number(expectedCount))
            << text.toStdString() << " / " << pair.first.toStdString();
        ASSERT_EQ(actual, expected) << text.toStdString() << " / " << pair.first.toStdString();
    }
}

// "ab" -> "bbaa" before an "a" recreates an occurrence for ever; the
// routine must still end, with every replacement accounted for.
TEST(ReplaceAllTest, SelfFeedingReplacementEnds)
{
    QString text = QStringLiteral("aab");
    const qint64 count = ReplaceAll(text, "ab", "bbaa").toLongLong();

    EXPECT_GT(count, 1000000);
    // Each replacement puts four characters in place of two, so the text grows by exactly 2 from
    // its initial 3.
    EXPECT_EQ(text.size(), 3 + 2 * count);
}

} // namespace
