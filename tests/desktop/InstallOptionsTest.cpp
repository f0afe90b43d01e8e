// The real ZEL, copied into a program folder of its own, carries out its
// install options from a terminal that has no display.
#include "tests/desktop/ProgramFolder.h"
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace {

// The number must agree with the ids written out in the setpriv arguments below.
constexpr int NobodyId = 65534;

// Sorted by name, so the result can be compared with a fixed list; a missing Desktop folder gives
// an empty one.
QStringList ShortcutsIn(const QString& home) { return QDir(home + "/Desktop").entryList(QDir::Files, QDir::Name); }

}

TEST(InstallOptions, RunWithoutADisplayAndShowNothing)
{
    ProgramFolder folder;
    QTemporaryDir home;
    const QProcessEnvironment terminal = TerminalEnvironment(home.path());

    const RunResult install = RunProgram({ folder.program(), "-postinstall" }, terminal);
    ASSERT_TRUE(install.finished);
    EXPECT_EQ(install.exitCode, 0) << install.errors.toStdString();
    EXPECT_EQ(ShortcutsIn(home.path()), QStringList({ "World Clock.desktop", "notes.desktop" }));
    for (const QString& shortcut : ShortcutsIn(home.path()))
        EXPECT_EQ(ValidationReport(home.path() + "/Desktop/" + shortcut), "") << shortcut.toStdString();
    // The uninstall list has one line for each shortcut, ended by "\r\n".
    EXPECT_EQ(ReadFile(folder.list()).count("\r\n"), 2);

    // The host's own run leaves its per-user folders, which the clean-up removes.
    WriteFile(home.path() + "/.local/share/ZEL/cache/index1.txt", "cached");
    // These files are written between the two runs, so that the uninstall has filled folders to
    // remove.
    WriteFile(home.path() + "/.local/share/ZEL/Updates/setup.sh", "setup");
    const RunResult uninstall = RunProgram({ folder.program(), "-preuninstall" }, terminal);
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.errors.toStdString();
    EXPECT_EQ(ShortcutsIn(home.path()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(folder.list()));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.local/share/ZEL"));
}

// The unknown option is reported but does not stop the reading of the options after it: both
// shortcuts are still made.
TEST(InstallOptions, AnUnknownOptionBeforeThemIsReportedOnStandardErrorWithoutADisplay)
{
    ProgramFolder folder;
    QTemporaryDir home;
    const RunResult install = RunProgram({ folder.program(), "-z", "-postinstall" }, TerminalEnvironment(home.path()));
    ASSERT_TRUE(install.finished);
    EXPECT_TRUE(install.errors.contains("Jub Error: Unknown parameter: -z")) << install.errors.toStdString();
    EXPECT_EQ(ShortcutsIn(home.path()).size(), 2);
}

// A system-wide program folder that the user cannot write keeps the
// uninstall list in the user's data folder.
TEST(InstallOptions, KeepTheUninstallListInTheDataFolderWhenTheProgramFolderIsReadOnly)
{
    // Root can write to the program folder whatever its permissions say, so the case needs a
    // second user, and only root may switch to one.
    if (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "running as another user needs root and setpriv";
    ProgramFolder folder;
    QTemporaryDir home;
    // The home was created by root for root alone; the other user must own it to create shortcuts
    // and data there.
    ASSERT_EQ(chown(QFile::encodeName(home.path()).constData(), NobodyId, NobodyId), 0);
    QProcessEnvironment terminal = TerminalEnvironment(home.path());
    // A runtime folder has to belong to the user who works with it, so one inherited from root is
    // of no use here.
    terminal.remove("XDG_RUNTIME_DIR");
    // Clearing the groups takes away root's group rights as well, and "--" ends the options meant
    // for setpriv.
    const QStringList asNobody = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--" };

    const RunResult install = RunProgram(asNobody + QStringList { folder.program(), "-postinstall" }, terminal);
    ASSERT_TRUE(install.finished);
    EXPECT_EQ(install.exitCode, 0) << install.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.list()));
    const QString list = home.path() + "/.local/share/ZEL/uninsZEL.dat";
    // The list holds full paths, in the order of the shortcut names.
    EXPECT_EQ(
        ReadFile(list), (home.path() + "/Desktop/World Clock.desktop\r\n" + home.path() + "/Desktop/notes.desktop\r\n").toUtf8());

    const RunResult uninstall = RunProgram(asNobody + QStringList { folder.program(), "-preuninstall" }, terminal);
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.errors.toStdString();
    EXPECT_EQ(ShortcutsIn(home.path()), QStringList());
    // The list lay in this folder, so it is gone too.
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.local/share/ZEL"));
    // The uninstall option removes what the install option made and leaves the program itself in
    // place.
    EXPECT_TRUE(QFileInfo::exists(folder.program()));
}
