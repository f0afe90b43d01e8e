// The real ZEL's install options against what a planted link, a changed
// uninstall list or a hostile document name could make them do: they delete
// only what "-postinstall" wrote, never through a linked folder, and keep
// the list where no package or other user owns the folder.
#include "tests/desktop/ProgramFolder.h"
#include <QStandardPaths>
#include <unistd.h>

namespace {

constexpr int NobodyId = 65534;

// A shortcut as "-postinstall" writes it, for the document at that URL.
QByteArray ShortcutEntry(const QString& name, const QString& comment, const QString& target)
{
    return "[Desktop Entry]\nVersion=1.0\nType=Link\nName=" + name.toUtf8() + "\nComment=" + comment.toUtf8() + "\nURL=file://"
        + target.toUtf8() + "\n";
}

struct Home {
    Home() { QDir().mkpath(desktop()); }
    QString path() const { return m_home.path(); }
    QString desktop() const { return path() + "/Desktop"; }
    QString data() const { return path() + "/.local/share/ZEL"; }
    QProcessEnvironment terminal() const { return TerminalEnvironment(path()); }
    QTemporaryDir m_home;
};

}

TEST(UninstallSafety, PreUninstallNeverDeletesThroughALinkedFolder)
{
    ProgramFolder folder;
    Home home;
    const QString documents = home.path() + "/Documents";
    WriteFile(documents + "/thesis.odt", "years of work");
    const QString pictures = home.path() + "/Pictures";
    WriteFile(pictures + "/photo.jpg", "a photo");
    QDir().mkpath(home.data());
    ASSERT_TRUE(QFile::link(documents, home.data() + "/Updates"));
    ASSERT_TRUE(QFile::link(pictures, home.data() + "/cache"));

    const RunResult uninstall = RunProgram({ folder.program(), "-preuninstall" }, home.terminal());
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.errors.toStdString();
    EXPECT_EQ(ReadFile(documents + "/thesis.odt"), "years of work");
    EXPECT_EQ(ReadFile(pictures + "/photo.jpg"), "a photo");
    EXPECT_FALSE(QFileInfo::exists(home.data())) << "the links and the data folder itself go";
}

TEST(UninstallSafety, PreUninstallDeletesOnlyListedShortcutsThatPostInstallWrote)
{
    ProgramFolder folder;
    Home home;
    ASSERT_EQ(RunProgram({ folder.program(), "-postinstall" }, home.terminal()).exitCode, 0);
    const QString ours = home.desktop() + "/notes.desktop";
    ASSERT_TRUE(QFileInfo(ours).isFile());
    const QString target = folder.path() + "/Desktop/notes.zel";

    QTemporaryDir work;
    struct Case {
        const char* why;
        QString line; // as the list names it
        QString file; // the file it names
        QByteArray contents;
    };
    const std::vector<Case> cases = {
        { "another program's launcher", home.path() + "/.local/share/applications/other.desktop",
            home.path() + "/.local/share/applications/other.desktop", "[Desktop Entry]\nType=Application\nExec=other\n" },
        { "outside the desktop folder, even as our own shortcut", home.path() + "/.config/autostart/notes.desktop",
            home.path() + "/.config/autostart/notes.desktop", ShortcutEntry("notes", "JUB Shortcut", target) },
        { "a path through ..", home.desktop() + "/../climb.desktop", home.path() + "/climb.desktop",
            ShortcutEntry("climb", "JUB Shortcut", target) },
        { "a relative path", "relative.desktop", work.path() + "/relative.desktop",
            ShortcutEntry("relative", "JUB Shortcut", target) },
        { "a link of the user's own", home.desktop() + "/mine.desktop", home.desktop() + "/mine.desktop",
            ShortcutEntry("mine", "My link", target) },
        { "a shortcut to a document elsewhere", home.desktop() + "/elsewhere.desktop", home.desktop() + "/elsewhere.desktop",
            ShortcutEntry("elsewhere", "JUB Shortcut", home.path() + "/Documents/notes.zel") },
        { "a desktop entry that starts a program", home.desktop() + "/app.desktop", home.desktop() + "/app.desktop",
            "[Desktop Entry]\nType=Application\nComment=JUB Shortcut\nExec=true\nURL=file://" + target.toUtf8() + "\n" },
    };
    QByteArray list = ReadFile(folder.list());
    for (const Case& c : cases) {
        WriteFile(c.file, c.contents);
        list += c.line.toUtf8() + "\r\n";
    }
    // A link at a shortcut's name leads to a shortcut elsewhere.
    const QString linked = home.path() + "/kept/notes.desktop";
    WriteFile(linked, ReadFile(ours));
    const QString link = home.desktop() + "/linked.desktop";
    ASSERT_TRUE(QFile::link(linked, link));
    list += link.toUtf8() + "\r\n";
    WriteFile(folder.list(), list);

    const RunResult uninstall = RunProgram({ folder.program(), "-preuninstall" }, home.terminal(), work.path());
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ours));
    EXPECT_FALSE(QFileInfo::exists(home.desktop() + "/World Clock.desktop"));
    for (const Case& c : cases)
        EXPECT_EQ(ReadFile(c.file), c.contents) << c.why;
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(linked).isFile());
    EXPECT_FALSE(QFileInfo::exists(folder.list()));
}

TEST(UninstallSafety, ADocumentWhoseNameHoldsAControlCharacterGetsNoShortcutAndNoListLine)
{
    ProgramFolder folder;
    Home home;
    QTemporaryDir work;
    const QStringList hostile = { "line\nbreak.jub", "carriage\rreturn.zel", "tab\tname.zel", "escape\x1bname.jub" };
    for (const QString& name : hostile)
        WriteFile(folder.path() + "/Desktop/" + name, "notes.script\r\n");
    // What the second half of a split line would name.
    WriteFile(work.path() + "/break.desktop", "keep me");

    const RunResult install = RunProgram({ folder.program(), "-postinstall" }, home.terminal(), work.path());
    EXPECT_EQ(install.exitCode, 0);
    EXPECT_EQ(QDir(home.desktop()).entryList(QDir::Files, QDir::Name), QStringList({ "World Clock.desktop", "notes.desktop" }));
    EXPECT_EQ(
        ReadFile(folder.list()), (home.desktop() + "/World Clock.desktop\r\n" + home.desktop() + "/notes.desktop\r\n").toUtf8());
    const QStringList lines = install.errors.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), hostile.size()) << install.errors.toStdString();
    EXPECT_TRUE(install.errors.contains("No shortcut for \"line\\x0abreak.jub\": its name holds a control character."))
        << install.errors.toStdString();

    EXPECT_EQ(RunProgram({ folder.program(), "-preuninstall" }, home.terminal(), work.path()).exitCode, 0);
    EXPECT_EQ(ReadFile(work.path() + "/break.desktop"), "keep me");
    EXPECT_EQ(QDir(home.desktop()).entryList(QDir::Files), QStringList());
}

// The list goes into the program folder only when that folder is the
// user's own and no system installation; the clean-up reads both places.
TEST(UninstallSafety, TheListStaysOutOfAFolderThatIsMarkedOrNotTheUsersOwn)
{
    struct Case {
        const char* name;
        bool marked;
        bool ownedByNobody;
        bool inProgramFolder;
    };
    const std::vector<Case> cases = {
        { "the user's own folder", false, false, true },
        { "a marked system installation", true, false, false },
        { "another user's folder that anyone may write", false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ownedByNobody && geteuid() != 0)
            continue;
        ProgramFolder folder;
        Home home;
        if (c.marked)
            WriteFile(folder.path() + "/system-package", "the system's package\n");
        if (c.ownedByNobody) {
            ASSERT_EQ(chown(QFile::encodeName(folder.path()).constData(), NobodyId, NobodyId), 0);
            ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777)));
        }
        const QString inData = home.data() + "/uninsZEL.dat";
        ASSERT_EQ(RunProgram({ folder.program(), "-postinstall" }, home.terminal()).exitCode, 0);
        EXPECT_EQ(QFileInfo::exists(folder.list()), c.inProgramFolder);
        EXPECT_EQ(QFileInfo::exists(inData), !c.inProgramFolder);

        // An earlier version's list in the other place counts too.
        const QString earlier = c.inProgramFolder ? inData : folder.list();
        WriteFile(
            home.desktop() + "/Earlier.desktop", ShortcutEntry("Earlier", "JUB Shortcut", folder.path() + "/Desktop/notes.zel"));
        WriteFile(earlier, (home.desktop() + "/Earlier.desktop\r\n").toUtf8());
        ASSERT_EQ(RunProgram({ folder.program(), "-preuninstall" }, home.terminal()).exitCode, 0);
        EXPECT_EQ(QDir(home.desktop()).entryList(QDir::Files), QStringList());
        EXPECT_FALSE(QFileInfo::exists(folder.list()));
        EXPECT_FALSE(QFileInfo::exists(inData));
    }
}
