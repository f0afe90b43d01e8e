/*
 * Checks that a folder is created one level deep without harm to what exists, and that special
 * folders resolve to paths. The creation tests work in temporary folders. The others depend on
 * HOME and XDG_DATA_HOME of the running process, so a test that changes the latter does it through
 * a guard object.
 */
#include "common/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points XDG_DATA_HOME elsewhere for one test and puts it back afterwards.
class DataHomeOverride {
public:
    explicit DataHomeOverride(const QByteArray& value)
        : m_saved(qgetenv("XDG_DATA_HOME"))
    {
        // The old value is already in m_saved here, since members are initialised before the
        // constructor's body runs.
        qputenv("XDG_DATA_HOME", value);
    }
    ~DataHomeOverride() { qputenv("XDG_DATA_HOME", m_saved); }

private:
    QByteArray m_saved;
};

TEST(FoldersTest, EnsureFolderCreatesOneLevel)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString child = root.filePath("child");
    // The parent does not exist, so this must create neither the folder nor its parent.
    const QString orphan = root.filePath("missing/child");

    EnsureFolder(child);
    EnsureFolder(orphan);
    // An empty path must simply be tolerated; there is no result to check.
    EnsureFolder(QString());

    EXPECT_TRUE(QDir(child).exists());
    EXPECT_FALSE(QDir(orphan).exists());
    EXPECT_FALSE(QDir(root.filePath("missing")).exists());
}

TEST(FoldersTest, EnsureFolderKeepsExistingContent)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath("data");
    ASSERT_TRUE(QDir().mkdir(folder));
    QFile file(folder + "/keep.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();

    EnsureFolder(folder);

    EXPECT_TRUE(QFile::exists(folder + "/keep.txt"));
}

TEST(FoldersTest, SpecialFoldersLieInTheUsersHome)
{
    const QString home = QDir::homePath();
    const std::optional<QString> data = GetSpecialFolder(SpecialFolder::ApplicationData);
    const std::optional<QString> desktop = GetSpecialFolder(SpecialFolder::Desktop);

    ASSERT_TRUE(data.has_value());
    ASSERT_TRUE(desktop.has_value());
    EXPECT_EQ(*data, QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")));
    EXPECT_TRUE(desktop->startsWith(home)) << desktop->toStdString();
}

TEST(FoldersTest, SpecialFolderIsTrimmedOfBlanks)
{
    const QString wanted = QDir::homePath() + "/data";
    // The guard has to live until the call below has read the variable.
    const DataHomeOverride override((wanted + "  ").toLocal8Bit());

    EXPECT_EQ(GetSpecialFolder(SpecialFolder::ApplicationData), std::optional<QString>(wanted));
}

// An id outside the known ones gives no value, which differs from an empty path.
TEST(FoldersTest, UnknownFolderIdHasNoPath) { EXPECT_EQ(GetSpecialFolder(static_cast<SpecialFolder>(99)), std::nullopt); }

} // namespace
