// The per-user setup in a home of its own: its usage, the commands it puts
// on PATH, and an uninstall that takes back only its own links.
#include "tests/desktop/PackageBuild.h"
#include <sys/stat.h>

namespace {

mode_t FileMode(const QString& path)
{
    struct stat status { };
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// What a login shell of that home finds for the command: Debian's start-up
// file puts ~/.local/bin on PATH when the folder exists.
QString FoundAtLogin(const QString& home, const QString& command)
{
    QProcessEnvironment environment = TerminalEnvironment(home);
    environment.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    return RunProgram({ "sh", "-c", ". \"$HOME/.profile\"; command -v \"$1\"", "sh", command }, environment).errors.trimmed();
}

}

TEST(PerUserSetup, ExplainsItselfWithHelpAndTouchesNothing)
{
    QTemporaryDir packages;
    const QString setup = BuildPackage("STGZ", packages.path());
    ASSERT_FALSE(setup.isEmpty());
    EXPECT_EQ(FileMode(setup), mode_t(0755));

    QTemporaryDir home;
    const RunResult help = RunProgram({ "sh", setup, "--help" }, TerminalEnvironment(home.path()));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.errors.startsWith("Usage: sh zel-setup-")) << help.errors.toStdString();
    EXPECT_TRUE(help.errors.contains("/VERYSILENT")) << help.errors.toStdString();
    EXPECT_EQ(TreeOf(home.path()), QStringList());
}

TEST(PerUserSetup, LinksTheCommandsIntoTheUsersBinFolderAndTheUninstallRemovesOnlyItsOwnLinks)
{
    QTemporaryDir packages;
    const QString setup = BuildPackage("STGZ", packages.path());
    ASSERT_FALSE(setup.isEmpty());
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::copy("/etc/skel/.profile", home.path() + "/.profile"));
    const QString bin = home.path() + "/.local/bin/";
    // The user's own ZEL script, and a zeltool link into another folder.
    WriteFile(bin + "ZEL", "#!/bin/sh\n");
    ASSERT_TRUE(QFile::link(elsewhere.path() + "/zeltool", bin + "zeltool"));
    QProcessEnvironment environment = TerminalEnvironment(home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", elsewhere.path());

    const RunResult install = RunProgram({ "sh", setup, "/SP-" }, environment);
    EXPECT_EQ(install.exitCode, 0) << install.errors.toStdString();
    const QString programFolder = home.path() + "/.local/lib/ZEL";
    EXPECT_EQ(QFileInfo(bin + "ZELLoader").symLinkTarget(), programFolder + "/ZELLoader");
    EXPECT_EQ(ReadFile(bin + "ZEL"), "#!/bin/sh\n");
    EXPECT_EQ(QFileInfo(bin + "zeltool").symLinkTarget(), elsewhere.path() + "/zeltool");
    EXPECT_TRUE(install.errors.contains(bin + "ZEL is not a link into " + programFolder)) << install.errors.toStdString();
    EXPECT_EQ(FoundAtLogin(home.path(), "ZELLoader"), bin + "ZELLoader");

    const QStringList tree = TreeOf(programFolder);
    EXPECT_TRUE(tree.contains("ZELLoader"));
    EXPECT_FALSE(tree.contains("system-package")) << "a per-user installation updates itself";
    EXPECT_EQ(FixturesIn(tree), QStringList());

    // Over itself, the setup's own links stay as they are.
    EXPECT_EQ(RunProgram({ "sh", setup, "/VERYSILENT" }, environment).exitCode, 0);
    EXPECT_EQ(QFileInfo(bin + "ZELLoader").symLinkTarget(), programFolder + "/ZELLoader");

    const RunResult uninstall = RunProgram({ programFolder + "/uninstall" }, environment);
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.errors.toStdString();
    EXPECT_FALSE(QFileInfo(bin + "ZELLoader").isSymLink());
    EXPECT_EQ(ReadFile(bin + "ZEL"), "#!/bin/sh\n");
    EXPECT_EQ(QFileInfo(bin + "zeltool").symLinkTarget(), elsewhere.path() + "/zeltool");
    EXPECT_FALSE(QFileInfo::exists(programFolder));
}
