/*
 * Checks how versions are ordered through a key of fixed width, and how a version is read out of a
 * program file. The file tests use the built host under ZEL_BUILD_DIR as their sample, so the
 * variable must be set and the program built first. Input without a readable version gives "0.0.0"
 * and not an error.
 */
#include "loader/Versions.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct NewerRow {
    QString offered;
    QString installed;
    bool newer;
};

TEST(VersionsTest, IsNewerVersionComparesThreePaddedFields)
{
    const std::vector<NewerRow> rows = {
        { "2.1.12", "2.1.11", true },
        { "2.1.11", "2.1.11", false },
        { "10.0.0", "9.9.9", true },
        { "2.1.11.5", "2.1.11", false },
        { "", "0.0.0", false },
        { "", "1.0.0", false },
        { "1.0.1", "", true },
        { "2.2", "2.1.99999", true },
        { "1.0.100000", "1.0.99999", false }, // a longer field keeps its last digits
        { "v2", "1.0.0", false },
    };
    for (const NewerRow& row : rows)
        EXPECT_EQ(IsNewerVersion(row.offered, row.installed), row.newer)
            << row.offered.toStdString() << " vs " << row.installed.toStdString();
}

TEST(VersionsTest, VersionKey)
{
    // The fields take 4, 4 and 5 digits: 0002, 0001, 00011. An overlong field loses its leading
    // digits, so 12345 becomes 2345 in the third check.
    EXPECT_EQ(VersionKey("2.1.11"), "0002000100011");
    EXPECT_EQ(VersionKey(""), "0000000000000");
    EXPECT_EQ(VersionKey("12345.6.7"), "2345000600007");
}

TEST(VersionsTest, GetFileVersionReadsTheHostsEmbeddedVersion)
{
    const QString host = qEnvironmentVariable("ZEL_BUILD_DIR") + "/bin/ZEL";
    EXPECT_EQ(GetFileVersion(host), QStringLiteral(ZEL_PROJECT_VERSION));
}

TEST(VersionsTest, AStrippedHostKeepsItsVersion)
{
    // Packages strip their programs; the version note stays.
    QTemporaryDir dir;
    const QString copy = dir.filePath("ZEL");
    // strip rewrites its file in place, so it gets a copy and the built host stays whole for the
    // other tests.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZEL_BUILD_DIR") + "/bin/ZEL", copy));
    QProcess strip;
    strip.start("strip", { copy });
    // Also fails when no strip program can be started, so the tool must be on the PATH.
    ASSERT_TRUE(strip.waitForFinished(30000));
    ASSERT_EQ(strip.exitCode(), 0);
    EXPECT_EQ(GetFileVersion(copy), QStringLiteral(ZEL_PROJECT_VERSION));
}

TEST(VersionsTest, GetFileVersionWithoutAVersionIsZero)
{
    QTemporaryDir dir;
    // The QFile closes when the lambda returns, so the bytes are on disk before GetFileVersion
    // opens the path.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QFile host(qEnvironmentVariable("ZEL_BUILD_DIR") + "/bin/ZEL");
    ASSERT_TRUE(host.open(QIODevice::ReadOnly));
    // The start of a real program: 40 bytes end inside the 64-byte header of a 64-bit ELF file,
    // while 4096 bytes hold the header but not the rest of the program it describes. Both must end
    // in "0.0.0" and not in a read past the end.
    const QByteArray elfStart = host.read(4096);
    EXPECT_EQ(GetFileVersion(write("script", "#!/bin/sh\nexit 0\n")), "0.0.0");
    EXPECT_EQ(GetFileVersion(write("empty", "")), "0.0.0");
    EXPECT_EQ(GetFileVersion(write("cut", elfStart.left(40))), "0.0.0");
    EXPECT_EQ(GetFileVersion(write("headers only", elfStart)), "0.0.0");
    EXPECT_EQ(GetFileVersion(dir.filePath("missing")), "0.0.0");
    EXPECT_EQ(GetFileVersion(dir.path()), "0.0.0");
}

} // namespace
