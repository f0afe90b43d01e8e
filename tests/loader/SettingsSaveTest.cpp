#include "loader/LoaderLog.h"
#include "loader/LoaderSettings.h"
#include "tests/loader/LogLines.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

ino_t InodeOf(const QString& path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A save replaces the file by a new one unless the file already holds
// exactly the settings; either way the step is logged and the file ends up
// holding them.
TEST(SettingsSave, RewritesOnlyWhatDiffers)
{
    LoaderSettings changed = DefaultSettings();
    changed.repository = "Updatez"; // as long as "Updates": the same size
    struct Case {
        const char* name;
        LoaderSettings before;
        bool rewritten;
    } const cases[] = {
        { "the same settings", DefaultSettings(), false },
        { "another value of the same size", changed, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("ZELLoader.set");
        LoaderLog log;
        log.OpenLog(dir.filePath("ZELLoader.log"), 1048576);
        SaveSettings(c.before, path, log);
        const QByteArray beforeText = Contents(path);
        const ino_t before = InodeOf(path);
        SaveSettings(DefaultSettings(), path, log);
        EXPECT_EQ(InodeOf(path) != before, c.rewritten);
        if (c.rewritten) {
            EXPECT_NE(Contents(path), beforeText);
        }
        LoaderSettings read = changed;
        LoadSettings(read, path, log);
        EXPECT_EQ(read, DefaultSettings());
        const QStringList messages = LogMessages(dir.filePath("ZELLoader.log"));
        EXPECT_EQ(messages.count("Saving \"" + path + "\"."), 2);
    }
}

// A file that holds the settings and more after them is no copy of them.
TEST(SettingsSave, AFileWithMoreAfterTheSettingsIsRewritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZELLoader.set");
    LoaderLog log;
    SaveSettings(DefaultSettings(), path, log);
    const QByteArray saved = Contents(path);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("UPDATEURL=http://127.0.0.1:9/elsewhere\r\n");
    }
    SaveSettings(DefaultSettings(), path, log);
    EXPECT_EQ(Contents(path), saved);
}

} // namespace
