#include "loader/LoaderLog.h"
#include "tests/loader/LogLines.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LoaderLogTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath("ZELLoader.log"); }
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(LoaderLogTest, AFirstPassBeginsWithTheStartMarker)
{
    LoaderLog log;
    log.OpenLog(path(), 1048576);
    log.WriteLog("one");
    EXPECT_EQ(LogMessages(path()), QStringList({ "===== Log Started =====", "one" }));
    const QString firstLine = QString::fromUtf8(contents()).section("\r\n", 0, 0);
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_TRUE(firstLine.startsWith(date + " ")) << firstLine.toStdString();
    EXPECT_TRUE(contents().endsWith("one\r\n"));

    LoaderLog next;
    // Opening an existing log keeps its entries and puts an empty line before the new start
    // marker.
    next.OpenLog(path(), 1048576);
    EXPECT_EQ(LogMessages(path()), QStringList({ "===== Log Started =====", "one", "", "===== Log Started =====" }));
}

TEST_F(LoaderLogTest, LevelsAboveTheLogLevelAreNotWritten)
{
    LoaderLog log;
    // Nothing written before OpenLog reaches the file, not even later.
    log.WriteLog("before open");
    log.OpenLog(path(), 1048576);
    log.WriteLog("detail", 1);
    EXPECT_EQ(LogMessages(path()), QStringList({ "===== Log Started =====" }));
}

struct TrimRow {
    const char* name;
    qint64 limit;
    QStringList kept;
};

TEST_F(LoaderLogTest, OpeningKeepsTheNewestWholeLinesThatFitTheLimit)
{
    // Five lines of ten characters: 60 bytes with their line breaks.
    const QStringList lines = { "1111111111", "2222222222", "3333333333", "4444444444", "5555555555" };
    const std::vector<TrimRow> rows = {
        { "an excess below the first line's length drops that line", 55, lines.mid(1) },
        { "a limit of exactly three lines keeps them", 36, lines.mid(2) },
        { "line breaks count", 35, lines.mid(3) },
        { "a limit inside the last line keeps nothing", 11, {} },
        { "limit at the size trims nothing", 60, lines },
        { "limit 0 trims nothing", 0, lines },
    };
    for (const TrimRow& row : rows) {
        writeFile(lines.join("\r\n").toUtf8() + "\r\n");
        LoaderLog log;
        log.OpenLog(path(), row.limit);
        const QString text = QString::fromUtf8(contents());
        const QString kept = row.kept.isEmpty() ? QString() : row.kept.join("\r\n") + "\r\n";
        EXPECT_TRUE(text.startsWith(kept)) << row.name;
        const QStringList marker
            = kept.isEmpty() ? QStringList({ "===== Log Started =====" }) : QStringList({ "", "===== Log Started =====" });
        EXPECT_EQ(LogMessages(path()).mid(row.kept.size()), marker) << row.name;
        EXPECT_FALSE(QFile::exists(path() + ".org")) << row.name;
    }
}

TEST_F(LoaderLogTest, AFailedTrimLeavesThePassWithoutEntries)
{
    // 102 bytes against a limit of 10, so a trim is due.
    const QByteArray old = QByteArray(100, 'x') + "\r\n";
    writeFile(old);
    // An ".org" that cannot be deleted stops the trim before logging is on.
    QDir().mkpath(path() + ".org/held");
    LoaderLog log;
    log.OpenLog(path(), 10);
    log.WriteLog("lost");
    // Neither the start marker nor the entry was added; the old bytes are untouched.
    EXPECT_EQ(contents(), old);
}

} // namespace
