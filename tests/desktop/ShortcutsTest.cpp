// The install actions in the host: shortcuts for the shipped launch
// documents, the uninstall list and the clean-up, in a home and a program
// folder of their own.
#include "host/desktop/Shortcuts.h"
#include "host/desktop/PreUninstall.h"
#include "host/startup/StartUp.h"
#include "tests/desktop/DesktopHome.h"
#include "tests/fetch/TestHost.h"
#include <QFileInfo>

namespace {

// A host whose program folder holds "Desktop" with the two documents of the
// usual case: clock.jub with its title and icon, notes.zel alone.
struct InstallFixture : TestHost {
    // The body runs after the base class and the home are built, so the program folder exists by
    // now. WriteFile makes the missing "Desktop" folder on the way.
    InstallFixture()
    {
        WriteFile(documents() + "clock.jub", "clock.zel\r\n");
        // Just the first line is the title; the second is there to show that it is left out.
        WriteFile(documents() + "clock.txt", "World Clock\r\nnot the title\r\n");
        WriteFile(documents() + "clock.ico", "icon");
        // Without companions the title falls back to the base name, "notes", and the entry has no
        // icon line.
        WriteFile(documents() + "notes.zel", "notes.script\r\n");
    }
    QString program() const { return programFolder.path(); }
    QString documents() const { return program() + "/Desktop/"; }
    QString list() const { return program() + "/uninsZEL.dat"; }
    QString shortcut(const QString& title) const { return home.desktop() + "/" + title + ".desktop"; }
    // A list line is the full path of the shortcut, ended in the Windows manner with a carriage
    // return and a line feed.
    QByteArray listLine(const QString& title) const { return shortcut(title).toUtf8() + "\r\n"; }

    DesktopHome home;
};

// The whole file is compared with this text, so the order of the keys counts as much as their
// values.
QByteArray ClockEntry(const InstallFixture& t)
{
    return "[Desktop Entry]\nVersion=1.0\nType=Link\nName=World Clock\nComment=JUB Shortcut\nURL=file://" + t.documents().toUtf8()
        + "clock.jub\nIcon=" + t.documents().toUtf8() + "clock.ico\n";
}

QByteArray NotesEntry(const InstallFixture& t)
{
    return "[Desktop Entry]\nVersion=1.0\nType=Link\nName=notes\nComment=JUB Shortcut\nURL=file://" + t.documents().toUtf8()
        + "notes.zel\n";
}

// Many desktops start a launcher without asking only when its file is executable, so the bit is
// part of what is checked.
bool IsExecutable(const QString& path) { return QFileInfo(path).permission(QFileDevice::ExeOwner); }

}

TEST(DesktopShortcuts, ShipOneShortcutPerDocumentWithItsTitleAndIconAndOneListLineEach)
{
    InstallFixture t;
    CreateDesktopShortcuts(t.host);

    EXPECT_EQ(ReadFile(t.shortcut("World Clock")), ClockEntry(t));
    EXPECT_EQ(ReadFile(t.shortcut("notes")), NotesEntry(t));
    for (const char* title : { "World Clock", "notes" }) {
        EXPECT_TRUE(IsExecutable(t.shortcut(title))) << title;
        EXPECT_EQ(ValidationReport(t.shortcut(title)), "") << title;
    }
    // Two files for five in the document folder's set of names would be wrong in either direction:
    // the ".txt" and ".ico" companions must get no shortcut of their own.
    EXPECT_EQ(QDir(t.home.desktop()).entryList(QDir::Files).size(), 2);
    // "*.jub" comes before "*.zel".
    EXPECT_EQ(ReadFile(t.list()), t.listLine("World Clock") + t.listLine("notes"));
}

TEST(DesktopShortcuts, TheInstallOptionsRunFromTheCommandLineAndShowNoWindow)
{
    InstallFixture t;
    EXPECT_EQ(StartHost(t.host, "-postinstall"), StartOutcome::InstallActionDone);
    EXPECT_TRUE(QFileInfo::exists(t.shortcut("World Clock")));
    EXPECT_TRUE(t.shown().empty());
    for (Form* form : { t.host.frmStartUp.get(), t.host.frmMain.get(), t.host.frmLoading.get() })
        EXPECT_FALSE(form->isVisible());

    EXPECT_EQ(StartHost(t.host, "-preuninstall"), StartOutcome::InstallActionDone);
    EXPECT_FALSE(QFileInfo::exists(t.shortcut("World Clock")));
    EXPECT_FALSE(QFileInfo::exists(t.list()));
    EXPECT_TRUE(t.shown().empty());
}

TEST(DesktopShortcuts, RunningTwiceRewritesTheShortcutsAndAppendsTheLinesWhichTheCleanUpDeletesOnce)
{
    InstallFixture t;
    CreateDesktopShortcuts(t.host);
    // An existing shortcut is overwritten, not kept: after the second run the changed text must be
    // gone.
    WriteFile(t.shortcut("notes"), "changed by the user");
    CreateDesktopShortcuts(t.host);
    EXPECT_EQ(ReadFile(t.shortcut("notes")), NotesEntry(t));
    EXPECT_EQ(
        ReadFile(t.list()), t.listLine("World Clock") + t.listLine("notes") + t.listLine("World Clock") + t.listLine("notes"));

    // The list now has four lines for two files. The repeated lines name files that are already
    // deleted, which must not stop the clean-up from finishing and removing the list.
    PreUninstall(t.host);
    EXPECT_EQ(QDir(t.home.desktop()).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFileInfo::exists(t.list()));
}

TEST(DesktopShortcuts, EachDocumentGetsItsOwnTitleAndEveryTitleIsAPlainFileName)
{
    struct Case {
        QByteArray companion; // the first line of the ".txt"; no file when null
        // The expected title also serves as the file name of the shortcut, without its suffix.
        QString title;
        QByteArray name; // as the entry writes it
    };
    // The base names run from "b" in this order. A missing or empty title, "." and ".." fall back
    // to them: the fourth case becomes "e". A slash cannot stand in a file name and turns into an
    // underscore, while a backslash may stay. Inside the entry a leading blank is written as \s
    // and a backslash is doubled.
    const std::vector<Case> cases = {
        { QByteArray(), "b", "b" },
        { "", "c", "c" },
        { "Folder/Title", "Folder_Title", "Folder_Title" },
        { ".", "e", "e" },
        { "..", "f", "f" },
        { " Spaced\\Name", " Spaced\\Name", "\\sSpaced\\\\Name" },
    };
    InstallFixture t;
    // Removes clock.jub and notes.zel, which would otherwise add to the counts at the end.
    QDir(t.documents()).removeRecursively();
    QByteArray expectedList;
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString base = QString(QChar('b' + int(i)));
        WriteFile(t.documents() + base + ".jub", "x.zel");
        // A null array and an empty one differ here: "b" gets no companion at all, "c" gets one
        // whose first line is empty.
        if (!cases[i].companion.isNull())
            WriteFile(t.documents() + base + ".txt", cases[i].companion + "\n");
    }
    CreateDesktopShortcuts(t.host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QByteArray entry = ReadFile(t.shortcut(c.title));
        // The line breaks on both sides make this a match of the whole line, so a longer name
        // would not pass.
        EXPECT_TRUE(entry.contains("\nName=" + c.name + "\n")) << entry.toStdString();
        EXPECT_EQ(ValidationReport(t.shortcut(c.title)), "");
    }
    // Equal counts also show that no two documents ended up with the same shortcut file.
    EXPECT_EQ(QDir(t.home.desktop()).entryList(QDir::Files).size(), qsizetype(cases.size()));
    EXPECT_EQ(ReadFile(t.list()).count("\r\n"), qsizetype(cases.size()));
}

// Windows ignores letter case in file names; so do the folder, the
// patterns and the companions here.
TEST(DesktopShortcuts, MatchNamesWithoutRegardToCase)
{
    InstallFixture t;
    // On a file system that tells case apart, "Desktop" and "desktop" could exist side by side, so
    // the fixture's folder goes first.
    QDir(t.documents()).removeRecursively();
    const QString folder = t.program() + "/desktop/";
    WriteFile(folder + "LOUD.JUB", "loud.zel");
    WriteFile(folder + "loud.TXT", "Loud Title\r\n");
    WriteFile(folder + "Loud.Ico", "icon");
    CreateDesktopShortcuts(t.host);
    const QByteArray entry = ReadFile(t.shortcut("Loud Title"));
    // Matching ignores case, but the entry must keep the spelling on disk or the address would
    // lead nowhere.
    EXPECT_TRUE(entry.contains("\nURL=file://" + folder.toUtf8() + "LOUD.JUB\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nIcon=" + folder.toUtf8() + "Loud.Ico\n")) << entry.toStdString();
}

TEST(DesktopShortcuts, AShortcutThatCannotBeWrittenStillGetsItsListLine)
{
    InstallFixture t;
    // A folder where the shortcut file would go.
    QDir().mkpath(t.shortcut("notes"));
    // The document before it must be handled as usual, and the blocked one must not end the run.
    CreateDesktopShortcuts(t.host);
    EXPECT_TRUE(QFileInfo(t.shortcut("notes")).isDir());
    EXPECT_EQ(ReadFile(t.list()), t.listLine("World Clock") + t.listLine("notes"));
}

TEST(CreateShortcut, NeedsALinkPathAndAnExistingTarget)
{
    InstallFixture t;
    const QString link = t.shortcut("link");
    // In turn: no target, no link path, and a target that does not exist. Each returns false and
    // leaves no file behind.
    EXPECT_FALSE(CreateShortcut(link, "", "", "", "", 0, 0));
    EXPECT_FALSE(CreateShortcut("", t.documents() + "notes.zel", "", "", "", 0, 0));
    EXPECT_FALSE(CreateShortcut(link, t.documents() + "missing.zel", "", "", "", 0, 0));
    EXPECT_FALSE(QFileInfo::exists(link));
    QDir().mkpath(t.home.desktop());
    EXPECT_TRUE(CreateShortcut(link, t.documents() + "notes.zel", t.program(), "", "", 0, 0));
    EXPECT_EQ(ValidationReport(link), "");
}

TEST(PreUninstall, DeletesOnlyListedShortcutsAndCleansTheUserFolders)
{
    InstallFixture t;
    CreateDesktopShortcuts(t.host);
    // Listed but without the ".desktop" suffix, so it must survive. The next one has the suffix
    // but is a folder, and the last added line names nothing at all.
    const QString notAShortcut = t.home.path() + "/notes.txt";
    WriteFile(notAShortcut, "keep me");
    const QString listedFolder = t.home.path() + "/folder.desktop";
    QDir().mkpath(listedFolder);
    // The old list is read while the arguments are built, before WriteFile replaces the file, so
    // the two real lines are kept in front.
    WriteFile(t.list(),
        ReadFile(t.list()) + notAShortcut.toUtf8() + "\r\n" + listedFolder.toUtf8() + "\r\n" + t.home.path().toUtf8()
            + "/gone.desktop\r\n");
    const QString data = t.home.dataFolder();
    WriteFile(data + "cache/index1.txt", "cached");
    WriteFile(data + "Updates/setup.sh", "setup");
    WriteFile(data + "UPDATES/other.sh", "setup");
    WriteFile(data + "ZELLoader.log", "log");

    PreUninstall(t.host);
    EXPECT_FALSE(QFileInfo::exists(t.shortcut("World Clock")));
    EXPECT_FALSE(QFileInfo::exists(t.shortcut("notes")));
    EXPECT_EQ(ReadFile(notAShortcut), "keep me");
    EXPECT_TRUE(QFileInfo(listedFolder).isDir());
    EXPECT_FALSE(QFileInfo::exists(t.list()));
    EXPECT_FALSE(QFileInfo::exists(data)) << "the data folder, its cache and both spellings of Updates go";
    // The shipped documents belong to the program folder and are not this clean-up's to delete.
    EXPECT_TRUE(QFileInfo::exists(t.documents() + "clock.jub"));
}

TEST(PreUninstall, FoldersThatStillHoldSomethingStay)
{
    // No shortcuts were made, so there is no list either; the user folders are cleaned all the
    // same.
    InstallFixture t;
    const QString data = t.home.dataFolder();
    WriteFile(data + "cache/index1.txt", "cached");
    // Files directly in the cache are deleted, subfolders are not entered. One file left in "sub"
    // keeps "sub", the cache and the data folder, and a hidden file keeps Updates in the same way.
    WriteFile(data + "cache/sub/file", "kept");
    WriteFile(data + "Updates/.hidden", "kept");
    PreUninstall(t.host);
    EXPECT_FALSE(QFileInfo::exists(data + "cache/index1.txt"));
    EXPECT_TRUE(QFileInfo::exists(data + "cache/sub/file"));
    EXPECT_TRUE(QFileInfo::exists(data + "Updates/.hidden"));
    EXPECT_TRUE(QFileInfo(data).isDir());
}

// The program folder named "ZEL" in the application-data folder is the data
// folder itself.
TEST(PreUninstall, LeavesTheProgramFolderWhenItIsTheDataFolder)
{
    // The host is built by hand because the fixture keeps its program folder apart from the data
    // folder.
    DesktopHome home;
    const QString program = home.dataHome() + "/ZEL";
    RecordingMessageBoxService messages;
    FixedNetworkState network { false };
    RecordingProcessStarter processes;
    Platform platform { messages, network, processes, ScreenMetrics { 1024, 768, 15.0, 15.0 }, program + "/ZEL" };
    Host host(platform);
    WriteFile(program + "/ZEL", "the program");
    WriteFile(program + "/cache/index1.txt", "cached");
    WriteFile(program + "/Updates/setup.sh", "setup");

    PreUninstall(host);
    EXPECT_FALSE(QFileInfo::exists(program + "/cache"));
    EXPECT_FALSE(QFileInfo::exists(program + "/Updates"));
    // Files lying directly in the data folder are normally deleted, like the loader's log above.
    // Here that would take the program itself.
    EXPECT_EQ(ReadFile(program + "/ZEL"), "the program");
}

TEST(DeleteFolder, RefusesEmptyRootAndDotPaths)
{
    QTemporaryDir work;
    const QString keep = work.path() + "/keep.txt";
    WriteFile(keep, "keep");
    const QString previous = QDir::currentPath();
    // Empty and dot paths would mean the current folder, so keep.txt is put there as the witness.
    // The calls are real: if the refusal of "/" were dropped, this loop would start deleting at
    // the root.
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    for (const char* path : { "", "  ", "/", "\\", ".", "./", " ." })
        DeleteFolder(QString::fromLatin1(path));
    // Set back before the last call, which would otherwise remove the folder the process stands
    // in.
    QDir::setCurrent(previous);
    EXPECT_TRUE(QFileInfo::exists(keep));

    // Surrounding blanks are cut off before the path is judged, which is also why "  " and " ."
    // are refused. An accepted folder goes together with its contents.
    DeleteFolder(" " + work.path() + " ");
    EXPECT_FALSE(QFileInfo::exists(work.path()));
}
