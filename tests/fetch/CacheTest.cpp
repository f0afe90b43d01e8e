#include "host/fetch/Cache.h"

#include "host/fetch/Transfers.h"
#include "tests/fetch/RemoteHost.h"
#include <sys/stat.h>

namespace {

// Uses EXPECT because ASSERT needs a function returning void; a file that does not open adds a
// failure and yields no bytes.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

}

TEST(CacheName, MapsEveryCharacterToOneOfTheAlphabet)
{
    // The character code modulo 63 picks the position: "a" is 97, 97 - 63 = 34, which holds "W".
    // "A" is 65 and lands on 2, which holds "1". A remainder of 0 becomes "_". Different
    // characters can share a result, so two locations may map to one name.
    const std::vector<std::pair<QString, QString>> cases = {
        { "abc", "WXY" },
        { "", "" },
        // Codes that are multiples of 63 have no position in the alphabet.
        { "?~", "__" },
        // "0" stands at positions 1 and 11.
        { QString(QChar(1)) + QChar(11) + QLatin1Char('A'), "001" },
        { "http://h/a.gif", "dpplujjdjWiceb" },
        // Windows-1252 codes where they exist (0x80, 0x9F), else UTF-16 codes.
        { QString(QChar(0x20AC)) + QChar(0x0178) + QChar(0x00E9) + QChar(0x4E2D), "1Vge" },
    };
    for (const auto& [location, name] : cases) {
        EXPECT_EQ(CacheName(location), name) << location.toStdString();
        EXPECT_EQ(CacheName(location).size(), location.size());
    }
}

TEST(LocationExtension, TakesOnlyAShortTypeFromTheLastPathSegment)
{
    // The query and the fragment are cut before the last segment is sought, so the slash in
    // "?f=/x.gif" does not count. A backslash separates segments too. At most nine ASCII letters
    // or digits may follow the dot: ".123456789" passes and one digit more gives nothing. Without
    // a path, the host itself is the last segment, hence ".com".
    const std::vector<std::pair<QString, QString>> cases = {
        { "http://h/a.gif", ".gif" },
        { "http://h/A.JPEG", ".JPEG" },
        { "ftp://h/x/pic", "" },
        { "http://host/v1.2/pic", "" },
        { "http://h.example.com", ".com" },
        { "http://h/a\\b.bmp", ".bmp" },
        { "http://h/a.b\\c", "" },
        { "http://h/a.png?size=2.5", ".png" },
        { "http://h/show.php?f=/x.gif", ".php" },
        { "http://h/a.gif#top.x", ".gif" },
        { "http://h/a.g-f", "" },
        { "http://h/a.", "" },
        { "http://h/a.123456789", ".123456789" },
        { "http://h/a.1234567890", "" },
        { "http://h/a.tar.gz", ".gz" },
        { "http://h/a.gïf", "" },
    };
    for (const auto& [location, extension] : cases)
        EXPECT_EQ(LocationExtension(location), extension) << location.toStdString();
}

TEST(CacheFiles, StayInTheCacheFolderAndKeepDataApartFromTheIndex)
{
    TestHost t;
    t.host.cacheFolder = "/c/";
    // Dots and slashes turn into letters, "." into "i" and "/" into "j", so "../" cannot climb out
    // of the folder. A location without an extension gets ".dat"; the index has no suffix at all,
    // which keeps the two paths distinct.
    const std::vector<std::pair<QString, QString>> cases = {
        { "http://h/a.gif", "/c/dpplujjdjWiceb.gif" },
        { "http://h/../../x", "/c/dpplujjdjiijiijt.dat" },
        { "http://h/v1.2/pic", "/c/dpplujjdjrlimjleY.dat" },
    };
    for (const auto& [location, data] : cases) {
        EXPECT_EQ(CacheDataPath(t.host, location), data) << location.toStdString();
        EXPECT_EQ(CacheIndexPath(t.host, location), "/c/" + CacheName(location));
        EXPECT_NE(CacheDataPath(t.host, location), CacheIndexPath(t.host, location));
    }
}

TEST(CacheEntries, WriteTheirIndexLayoutsWithCrLf)
{
    const CacheFolder cache;
    TestHost t;
    t.host.cacheFolder = cache.path();
    const QString picture = "http://h/p.gif";
    const QString document = "http://h/m.zel";
    ASSERT_TRUE(WriteResourceEntry(t.host, picture, "Tue, 01 Dec 2026 10:00:00 GMT", "GIF89a"));
    ASSERT_TRUE(WriteDocumentEntry(t.host, document, 4, "\xE9t\xE9\n"));

    // The third line holds 5 for six bytes of data, one less than the length, while the document's
    // index repeats the number passed in. Both numbers follow a space.
    EXPECT_EQ(FileBytes(CacheIndexPath(t.host, picture)), "Tue, 01 Dec 2026 10:00:00 GMT\r\nhttp://h/p.gif\r\n 5\r\n");
    EXPECT_EQ(FileBytes(CacheDataPath(t.host, picture)), "GIF89a");
    EXPECT_EQ(FileBytes(CacheIndexPath(t.host, document)), "http://h/m.zel\r\n 4\r\n");
    EXPECT_EQ(FileBytes(CacheDataPath(t.host, document)), "\xE9t\xE9\n");
    // For a resource the first line is the date text it was stored with, returned without its line
    // end.
    EXPECT_EQ(ReadFirstIndexLine(t.host, picture), "Tue, 01 Dec 2026 10:00:00 GMT");
    // No temporary file is left beside the entries.
    EXPECT_EQ(cache.files().size(), 4);
}

TEST(IsCached, NeedsTheIndexAndTheDataFile)
{
    const CacheFolder cache;
    TestHost t;
    t.host.cacheFolder = cache.path();
    const QString location = "http://h/p.gif";
    EXPECT_FALSE(IsCached(t.host, location, CacheEntryKind::Resource));
    ASSERT_TRUE(WriteResourceEntry(t.host, location, "", "GIF89a"));
    EXPECT_TRUE(IsCached(t.host, location, CacheEntryKind::Resource));
    EXPECT_EQ(ReadCacheData(t.host, location, CacheEntryKind::Resource), QByteArray("GIF89a"));

    // A kill between the two writes of an older layout: an index alone.
    ASSERT_TRUE(QFile::remove(CacheDataPath(t.host, location)));
    EXPECT_FALSE(IsCached(t.host, location, CacheEntryKind::Resource));
    EXPECT_FALSE(ReadCacheData(t.host, location, CacheEntryKind::Resource));
    // A data file alone is no entry either.
    ASSERT_TRUE(WriteResourceEntry(t.host, location, "", "GIF89a"));
    ASSERT_TRUE(QFile::remove(CacheIndexPath(t.host, location)));
    EXPECT_FALSE(IsCached(t.host, location, CacheEntryKind::Resource));
    // Nor is a folder under the data file's name.
    ASSERT_TRUE(WriteResourceEntry(t.host, location, "", "GIF89a"));
    ASSERT_TRUE(QFile::remove(CacheDataPath(t.host, location)));
    ASSERT_TRUE(QDir().mkpath(CacheDataPath(t.host, location)));
    EXPECT_FALSE(IsCached(t.host, location, CacheEntryKind::Resource));
}

// Locations that share a name share the files; only the one the index
// records has them cached, as the layout of its kind records it.
TEST(IsCached, OnlyForTheLocationTheIndexRecords)
{
    const CacheFolder cache;
    TestHost t;
    t.host.cacheFolder = cache.path();
    const QString trusted = "http://moxlets.example.com/skin.bmp";
    const QString other = "http://moxletsmexample.com/skin.bmp";
    ASSERT_EQ(CacheName(trusted), CacheName(other));

    ASSERT_TRUE(WriteResourceEntry(t.host, other, "Tue, 01 Dec 2026 10:00:00 GMT", "BM other"));
    EXPECT_TRUE(IsCached(t.host, other, CacheEntryKind::Resource));
    EXPECT_FALSE(IsCached(t.host, trusted, CacheEntryKind::Resource));
    EXPECT_FALSE(ReadCacheData(t.host, trusted, CacheEntryKind::Resource));
    // A resource's first line is its "last-modified" value, no location.
    EXPECT_FALSE(IsCached(t.host, other, CacheEntryKind::Document));

    ASSERT_TRUE(WriteDocumentEntry(t.host, trusted, 8, "TITLE 'x'"));
    EXPECT_TRUE(IsCached(t.host, trusted, CacheEntryKind::Document));
    EXPECT_EQ(ReadCacheData(t.host, trusted, CacheEntryKind::Document), QByteArray("TITLE 'x'"));
    EXPECT_FALSE(IsCached(t.host, other, CacheEntryKind::Document));
    EXPECT_FALSE(IsCached(t.host, trusted, CacheEntryKind::Resource));
}

TEST(CacheEntries, AWriteThatFailsLeavesTheEarlierEntryWhole)
{
    const CacheFolder cache;
    TestHost t;
    t.host.cacheFolder = cache.path();
    const QString location = "http://h/p.gif";
    ASSERT_TRUE(WriteResourceEntry(t.host, location, "A", "old"));
    QFile::setPermissions(cache.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool written = WriteResourceEntry(t.host, location, "B", "new");
    QFile::setPermissions(cache.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (written)
        GTEST_SKIP() << "the folder stays writable for this user (root)";
    EXPECT_EQ(ReadCacheData(t.host, location, CacheEntryKind::Resource), QByteArray("old"));
    EXPECT_EQ(ReadFirstIndexLine(t.host, location), "A");
}

// What an entry written again finds at its data file's name, and what the
// data file must be afterwards: the same file, only dated anew, when it
// held the bytes already; else a new plain file with the bytes.
TEST(CacheEntries, AreDatedAnewWhenUnchangedAndReplacedOtherwise)
{
    enum class Before { SameBytesOldDate, OtherBytes, LongerFile, Pipe, Folder };
    struct Case {
        const char* name;
        Before before;
        bool sameFile;
    };
    const std::vector<Case> cases = {
        { "unchanged, written days ago", Before::SameBytesOldDate, true },
        { "other bytes of the same length", Before::OtherBytes, false },
        { "the bytes and more", Before::LongerFile, false },
        // Opening a pipe to compare it would wait for a writer for ever.
        { "a pipe", Before::Pipe, false },
        { "a folder", Before::Folder, false },
    };
    const QByteArray bytes = "GIF89a";
    const QDateTime daysAgo = QDateTime::currentDateTime().addDays(-3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CacheFolder cache;
        TestHost t;
        t.host.cacheFolder = cache.path();
        const QString location = "http://h/p.gif";
        const QString data = CacheDataPath(t.host, location);
        const QByteArray dataName = QFile::encodeName(data);
        switch (c.before) {
        case Before::SameBytesOldDate:
            ASSERT_TRUE(WriteResourceEntry(t.host, location, "", bytes));
            {
                QFile file(data);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(daysAgo, QFileDevice::FileModificationTime));
            }
            break;
        case Before::OtherBytes:
            ASSERT_TRUE(WriteResourceEntry(t.host, location, "", "GIF87a"));
            break;
        case Before::LongerFile:
            ASSERT_TRUE(WriteResourceEntry(t.host, location, "", bytes + "!"));
            break;
        case Before::Pipe:
            ASSERT_EQ(::mkfifo(dataName.constData(), 0600), 0);
            break;
        case Before::Folder:
            ASSERT_TRUE(QDir().mkpath(data + "/x"));
            break;
        }
        struct stat before { };
        ::lstat(dataName.constData(), &before);

        const bool written = WriteResourceEntry(t.host, location, "", bytes);

        struct stat after { };
        ASSERT_EQ(::lstat(dataName.constData(), &after), 0);
        if (c.before == Before::Folder) {
            // A folder is never replaced: the write fails, and the entry is
            // not cached.
            EXPECT_FALSE(written);
            EXPECT_FALSE(IsCached(t.host, location, CacheEntryKind::Resource));
            continue;
        }
        EXPECT_TRUE(written);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(before.st_ino == after.st_ino, c.sameFile);
        EXPECT_EQ(ReadCacheData(t.host, location, CacheEntryKind::Resource), bytes);
        EXPECT_EQ(QFileInfo(data).lastModified().date(), QDate::currentDate());
    }
}

// The file exists as soon as its name is returned, which keeps the second call from giving the
// same name. Removing it is left to the caller.
TEST(TempFileName, MakesANewEmptyJubFileInTheTempFolder)
{
    const QString first = TempFileName();
    const QString second = TempFileName();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    for (const QString& name : { first, second }) {
        const QFileInfo info(name);
        EXPECT_TRUE(info.isFile());
        EXPECT_EQ(info.size(), 0);
        EXPECT_TRUE(info.fileName().startsWith("jub")) << name.toStdString();
        // absolutePath() has no slash at its end, while TempFolder() does.
        EXPECT_EQ(info.absolutePath() + '/', TempFolder());
        QFile::remove(name);
    }
}
