/*
 * Checks file access for paths written the Windows way on a file system that tells upper and lower
 * case apart. MapLocalPath turns such a path into the real entry, and the read and plain-file
 * checks accept the same spellings. The tests build their trees in a temporary folder, which must
 * be case sensitive because some entries differ only in case. Text decoding and whole-file
 * replacement are covered as well, including what happens when a read or write cannot succeed.
 */
#include "platform/LocalFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Reads with plain QFile, so a result does not depend on the functions under test. An unreadable
// file gives empty bytes, just as an empty one does.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LocalFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path();
    }
    // Turns every "/" into "\", including those of the temporary folder, so the whole path has to
    // be mapped back and not only its end.
    QString windowsPath(const QString& relative) const
    {
        return QString(m_root + QLatin1Char('/') + relative).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    QTemporaryDir m_dir;
    QString m_root;
};

TEST_F(LocalFilesTest, MapLocalPathMatchesSeparatorsAndCase)
{
    WriteFile(m_root + "/Shapes/Clock.zel", "x");
    WriteFile(m_root + "/dup/ABC", "upper");
    WriteFile(m_root + "/dup/abc", "lower");
    // A file and a folder whose names differ only in case: "MIXED/INNER.TXT" fits only if the
    // search passes over the file.
    WriteFile(m_root + "/Mixed", "a file, not the folder");
    WriteFile(m_root + "/mixed/inner.txt", "x");

    struct Case {
        QString path;
        QString expected;
    };
    // For "DUP/Abc" neither entry is exact, and "ABC" sorts before "abc", so the upper-case file
    // is taken. In "SHAPES/missing.txt" the folder could be matched but the file could not, so
    // even "SHAPES" stays as written. A ".." remains in the result.
    const std::vector<Case> cases = {
        { windowsPath("Shapes/Clock.zel"), m_root + "/Shapes/Clock.zel" },
        { windowsPath("shapes/CLOCK.ZEL"), m_root + "/Shapes/Clock.zel" },
        { m_root + "/SHAPES\\clock.Zel", m_root + "/Shapes/Clock.zel" },
        { windowsPath("SHAPES/"), m_root + "/Shapes/" },
        // Nothing matches: the "/" form as it was written.
        { windowsPath("SHAPES/missing.txt"), m_root + "/SHAPES/missing.txt" },
        { windowsPath("nowhere/Clock.zel"), m_root + "/nowhere/Clock.zel" },
        // Two entries differ only in case: the exact one, else the first sorted.
        { windowsPath("dup/abc"), m_root + "/dup/abc" },
        { windowsPath("DUP/abc"), m_root + "/dup/abc" },
        { windowsPath("DUP/Abc"), m_root + "/dup/ABC" },
        // A component before the last must be a folder.
        { windowsPath("MIXED/INNER.TXT"), m_root + "/mixed/inner.txt" },
        { windowsPath("shapes/../SHAPES/clock.zel"), m_root + "/Shapes/../Shapes/Clock.zel" },
        { QString(), QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(MapLocalPath(c.path), c.expected);
    }
}

TEST_F(LocalFilesTest, MapLocalPathMatchesRelativePathsFromTheCurrentFolder)
{
    WriteFile(m_root + "/Shapes/Clock.zel", "x");
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    ASSERT_TRUE(QDir::setCurrent(m_root));
    // The result stays relative, and a leading "./" is kept, so the mapping does not turn the path
    // into an absolute one.
    EXPECT_EQ(MapLocalPath("shapes\\clock.zel"), "Shapes/Clock.zel");
    EXPECT_EQ(MapLocalPath(".\\SHAPES\\Clock.zel"), "./Shapes/Clock.zel");
    QDir::setCurrent(previous);
}

TEST_F(LocalFilesTest, IsPlainLocalFile)
{
    WriteFile(m_root + "/Plain.txt", "x");
    WriteFile(m_root + "/.hidden", "x");
    QDir(m_root).mkdir("Folder");
    // A pipe exists and is not a folder, so a check for mere existence would wrongly accept it.
    ASSERT_EQ(mkfifo(QFile::encodeName(m_root + "/pipe").constData(), 0600), 0);

    struct Case {
        QString path;
        bool plain;
    };
    // A name that starts with a dot counts as hidden and is not plain. The second row shows that
    // the path is mapped before it is checked.
    const std::vector<Case> cases = {
        { m_root + "/Plain.txt", true },
        { windowsPath("PLAIN.TXT"), true },
        { m_root + "/.hidden", false },
        { m_root + "/Folder", false },
        { m_root + "/missing.txt", false },
        { m_root + "/pipe", false },
        { QString(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(IsPlainLocalFile(c.path), c.plain);
    }
}

TEST_F(LocalFilesTest, ReadsOnlyRegularFiles)
{
    WriteFile(m_root + "/Sub/Text.txt", "caf\xE9");
    QDir(m_root).mkdir("Folder");
    ASSERT_EQ(mkfifo(QFile::encodeName(m_root + "/pipe").constData(), 0600), 0);

    // The bytes come back untouched, while the text form decodes them: a lone E9 is not valid
    // UTF-8 and is read as Windows-1252 "é".
    EXPECT_EQ(ReadLocalFile(windowsPath("SUB/text.TXT")), QByteArray("caf\xE9"));
    EXPECT_EQ(ReadLocalTextFile(windowsPath("sub/TEXT.txt")), QStringLiteral("café"));
    // std::nullopt keeps a failed read apart from an empty file, which is a valid result.
    EXPECT_EQ(ReadLocalFile(m_root + "/missing"), std::nullopt);
    EXPECT_EQ(ReadLocalFile(m_root + "/Folder"), std::nullopt);
    // A pipe with no writer would block a reader forever.
    EXPECT_EQ(ReadLocalFile(m_root + "/pipe"), std::nullopt);
    EXPECT_EQ(ReadLocalTextFile(m_root + "/missing"), std::nullopt);
}

TEST(DecodeText, Utf8WhenValidElseWindows1252)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // The byte order mark stands in its own literal because a hex escape takes in all hex digits
    // after it, and "abc" would become part of the number. A leading mark is dropped from the
    // text. ED A0 80 would be the surrogate U+D800, so the three bytes are read one by one, 80
    // becoming the euro sign.
    const std::vector<Case> cases = {
        { "", "" },
        { "plain\r\nascii", "plain\r\nascii" },
        { "caf\xC3\xA9 \xE2\x82\xAC", QStringLiteral("café €") },
        { "\xEF\xBB\xBF"
          "abc",
            "abc" },
        { "\xEF\xBB\xBF"
          "caf\xC3\xA9",
            QStringLiteral("café") },
        { "\xEF\xBB\xBF", "" },
        { "\x80", QStringLiteral("€") },
        { "\x93quoted\x94", QStringLiteral("\u201Cquoted\u201D") },
        { "caf\xE9", QStringLiteral("café") },
        { "\x82\x85\x8A\x91\x92\x96\x97\x99\x9F", QStringLiteral("\u201A\u2026\u0160\u2018\u2019\u2013\u2014\u2122\u0178") },
        // Bytes that Windows-1252 leaves undefined keep their control code.
        { "\x81\x8D\x8F\x90\x9D", QStringLiteral("\u0081\u008D\u008F\u0090\u009D") },
        { "\xA0\xFF", QStringLiteral("\u00A0\u00FF") },
        // One invalid sequence makes the whole file Windows-1252.
        { "\xC3\xA9 \xE9", QStringLiteral("\u00C3\u00A9 \u00E9") },
        { "\xC3", QStringLiteral("\u00C3") },
        // Encoded surrogates are not valid UTF-8.
        { "\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u20AC") },
    };
    for (const Case& c : cases) {
        // Shown as hex because many of these bytes cannot be printed in a message.
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(DecodeText(c.bytes), c.text);
    }
}

TEST_F(LocalFilesTest, WriteFileAtomicallyReplacesTheWholeFile)
{
    const QString path = m_root + "/settings.ini";
    // Longer than the new content, so a write over the old bytes without truncation would leave a
    // visible tail.
    WriteFile(path, "an older and longer content\r\n");
    ASSERT_TRUE(WriteFileAtomically(path, "new\r\n"));
    EXPECT_EQ(ReadFile(path), QByteArray("new\r\n"));
    // Hidden files are listed too, so a temporary file left behind under a dot name would be
    // noticed.
    EXPECT_EQ(QDir(m_root).entryList(QDir::Files | QDir::Hidden), QStringList { "settings.ini" });

    // Empty content still has to create the file and count as success.
    ASSERT_TRUE(WriteFileAtomically(m_root + "/fresh", QByteArray()));
    EXPECT_TRUE(QFileInfo(m_root + "/fresh").isFile());
}

TEST_F(LocalFilesTest, WriteFileAtomicallyFailsWithoutHarm)
{
    QDir(m_root).mkdir("Folder");
    WriteFile(m_root + "/Folder/kept", "kept");
    EXPECT_FALSE(WriteFileAtomically(m_root + "/missing/file", "x"));
    // A missing parent folder is a failure and is not created along the way.
    EXPECT_FALSE(QFileInfo::exists(m_root + "/missing"));
    // A folder in place of the target must make the write fail and must keep what it contains.
    EXPECT_FALSE(WriteFileAtomically(m_root + "/Folder", "x"));
    EXPECT_EQ(ReadFile(m_root + "/Folder/kept"), QByteArray("kept"));
    EXPECT_FALSE(WriteFileAtomically(QString(), "x"));
}

}
