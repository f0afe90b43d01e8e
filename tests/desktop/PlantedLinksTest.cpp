// Links planted where the real ZEL writes its shortcuts and its uninstall
// list are replaced by the files, and what they point to stays as it was.
#include "tests/desktop/InstallRun.h"
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

struct PlantedLink {
    const char* name;
    QString link; // below the home, or the program folder for the list
    QString target; // below the home
    bool targetExists;
    mode_t placedMode;
};

TEST(PlantedLinks, AreReplacedNeverFollowed)
{
    QTemporaryDir program;
    ASSERT_TRUE(QFile::copy(ZEL_PROGRAM, program.path() + "/ZEL"));
    WriteFile(program.path() + "/Desktop/clock.jub", "clock.zel\r\n");
    WriteFile(program.path() + "/Desktop/clock.txt", "World Clock\r\n");
    WriteFile(program.path() + "/Desktop/notes.zel", "notes.script\r\n");

    const std::vector<PlantedLink> rows = {
        { "a shortcut's name linked to the shell's start-up file", "Desktop/World Clock.desktop", ".bashrc", true, 0755 },
        { "a dangling link into the autostart folder", "Desktop/notes.desktop", ".config/autostart/notes.desktop", false, 0755 },
        { "the uninstall list linked to a file of the user", "@uninsZEL.dat", "notes.txt", true, 0644 },
    };
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/.config/autostart");
    QDir().mkpath(home.path() + "/Desktop");
    const QByteArray kept = "kept as it was\n";
    for (const PlantedLink& row : rows) {
        const QString target = home.path() + "/" + row.target;
        if (row.targetExists) {
            WriteFile(target, kept);
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        const QString link = row.link.startsWith('@') ? program.path() + "/" + row.link.mid(1) : home.path() + "/" + row.link;
        ASSERT_TRUE(QFile::link(target, link)) << row.name;
    }

    const RunResult install = RunProgram({ program.path() + "/ZEL", "-postinstall" }, TerminalEnvironment(home.path()));
    ASSERT_TRUE(install.finished);
    EXPECT_EQ(install.exitCode, 0) << install.errors.toStdString();
    for (const PlantedLink& row : rows) {
        SCOPED_TRACE(row.name);
        const QString target = home.path() + "/" + row.target;
        const QString link = row.link.startsWith('@') ? program.path() + "/" + row.link.mid(1) : home.path() + "/" + row.link;
        EXPECT_TRUE(S_ISREG(ModeOf(link)));
        EXPECT_EQ(ModeOf(link) & 07777, row.placedMode);
        if (row.targetExists) {
            EXPECT_EQ(ReadFile(target), kept);
            EXPECT_EQ(ModeOf(target) & 07777, 0600u);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
    }
    EXPECT_EQ(ReadFile(program.path() + "/uninsZEL.dat"),
        (home.path() + "/Desktop/World Clock.desktop\r\n" + home.path() + "/Desktop/notes.desktop\r\n").toUtf8());
    EXPECT_TRUE(ReadFile(home.path() + "/Desktop/World Clock.desktop").startsWith("[Desktop Entry]\n"));
}

}
