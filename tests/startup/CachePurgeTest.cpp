/*
 * PurgeCache is run on temporary folders holding files with chosen modification times, and the
 * tests check which files survive. Age is measured in calendar days from a date passed in, in
 * either direction, and a second rule removes temporary files whose name ends in the process
 * number of a host that has ended. Folders, hidden files and an empty path are left alone.
 */
#include "host/startup/CachePurge.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates a file with the given modification time; the file has to be open for that. A failed
// ASSERT here returns from this helper only, and the calling test goes on.
void WriteFileAt(const QString& path, const QDateTime& written)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("cached");
    // A write still buffered at close would stamp the file anew.
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
}

}

TEST(PurgeCache, DeletesFilesMoreThanFiveCalendarDaysAway)
{
    // A fixed date makes the limits exact: the 11th and the 21st are five days away and kept, the
    // 10th and the 22nd are six and deleted.
    const QDate today(2024, 3, 16);
    struct Case {
        const char* name;
        QDateTime written;
        bool kept;
    };
    const std::vector<Case> cases = {
        { "today", QDateTime(today, QTime(0, 0)), true },
        // Calendar days count, not hours: late on the 11th is five days, any
        // time on the 10th six.
        { "five-days", QDateTime(QDate(2024, 3, 11), QTime(0, 0, 1)), true },
        { "five-days-late", QDateTime(QDate(2024, 3, 11), QTime(23, 59)), true },
        { "six-days-late", QDateTime(QDate(2024, 3, 10), QTime(23, 59)), false },
        { "long-ago", QDateTime(QDate(2020, 1, 1), QTime(12, 0)), false },
        { "five-ahead", QDateTime(QDate(2024, 3, 21), QTime(23, 0)), true },
        { "six-ahead", QDateTime(QDate(2024, 3, 22), QTime(0, 1)), false },
    };
    QTemporaryDir cache;
    for (const Case& c : cases)
        WriteFileAt(cache.filePath(c.name), c.written);

    PurgeCache(cache.path() + "/", today);

    for (const Case& c : cases)
        EXPECT_EQ(QFile::exists(cache.filePath(c.name)), c.kept) << c.name;
}

TEST(PurgeCache, LeavesFoldersAndHiddenFilesAlone)
{
    const QDate today(2024, 3, 16);
    const QDateTime old(QDate(2023, 1, 1), QTime(12, 0));
    QTemporaryDir cache;
    ASSERT_TRUE(QDir(cache.path()).mkpath("sub"));
    WriteFileAt(cache.filePath(".hidden"), old);
    WriteFileAt(cache.filePath("sub/inner"), old);
    // Same age as the other two, but visible and at the top level; its removal proves that the
    // purge ran.
    WriteFileAt(cache.filePath("stale"), old);

    PurgeCache(cache.path() + "/", today);

    EXPECT_TRUE(QFile::exists(cache.filePath(".hidden")));
    EXPECT_TRUE(QFile::exists(cache.filePath("sub/inner")));
    EXPECT_FALSE(QFile::exists(cache.filePath("stale")));
}

TEST(PurgeCache, AnEmptyOrMissingFolderDeletesNothing)
{
    QTemporaryDir here;
    const QString before = QDir::currentPath();
    // Makes the folder with the stale file the current one, so an empty path taken as "here" would
    // delete it and be noticed.
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    WriteFileAt(here.filePath("stale"), QDateTime(QDate(2020, 1, 1), QTime(12, 0)));

    PurgeCache("", QDate(2024, 3, 16));
    PurgeCache(here.filePath("missing/"), QDate(2024, 3, 16));

    EXPECT_TRUE(QFile::exists(here.filePath("stale")));
    // The current folder belongs to the whole process and must be left before the temporary one is
    // removed.
    QDir::setCurrent(before);
}

// A host killed while it wrote a cache file leaves the file's temporary
// name behind; the next start-up removes it, however new, while a live
// writer's one stays.
TEST(PurgeCache, RemovesTemporaryFilesOfHostsThatEnded)
{
    // The real date, because the files are stamped with the present time; age alone would keep
    // them.
    const QDate today = QDate::currentDate();
    const QDateTime now = QDateTime::currentDateTime();
    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForStarted());
    // Read while the process object still holds it: QProcess reports 0 once the process has
    // finished.
    const qint64 endedPid = ended.processId();
    // Waiting also collects the ended child, so its number no longer belongs to a process when the
    // purge looks.
    ASSERT_TRUE(ended.waitForFinished());
    QTemporaryDir cache;
    const QString stray = "0a1b2c.dat.~" + QString::number(endedPid);
    const QString live = "0a1b2c.dat.~" + QString::number(QCoreApplication::applicationPid());
    WriteFileAt(cache.filePath(stray), now);
    WriteFileAt(cache.filePath(live), now);
    WriteFileAt(cache.filePath("0a1b2c.dat"), now);

    PurgeCache(cache.path() + "/", today);

    EXPECT_FALSE(QFile::exists(cache.filePath(stray)));
    EXPECT_TRUE(QFile::exists(cache.filePath(live)));
    EXPECT_TRUE(QFile::exists(cache.filePath("0a1b2c.dat")));
}
