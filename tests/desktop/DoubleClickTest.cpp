// A double click on a launch document, as Debian's openers make it: xdg-open
// (xdg-utils, with libfile-mimeinfo-perl), gio open and mimeopen find the
// file type and the desktop entry of an installed ZEL and start ZELLoader,
// which starts ZEL with the document. Under Xvfb, with the per-user setup in
// a temporary home and the Debian package unpacked into a temporary root.
#include "tests/desktop/PackageBuild.h"
#include "tests/desktop/InstallRun.h"
#include "tests/e2e/WindowManagerRun.h"
#include "tests/support/PlainBitmap.h"
#include "tests/support/RunningProgram.h"
#include <QScopeGuard>
#include <QStandardPaths>
#include <csignal>

namespace {

const QString Caption = QStringLiteral("Double Clicked");

struct Opener {
    const char* name;
    QStringList command; // the document follows
};

const std::vector<Opener> Openers = {
    { "xdg-open", { "xdg-open" } },
    { "gio open", { "gio", "open" } },
    { "mimeopen", { "mimeopen", "-n" } },
};

// Launch documents in folders whose names hold one blank and two adjacent
// blanks, each beside its Moxlet.
class Documents {
public:
    Documents()
    {
        for (const QString& folder : { oneBlank(), twoBlanks() }) {
            WriteFile(folder + "/skin.bmp", PlainBitmap(160, 80, qRgb(0x60, 0x60, 0x60)));
            WriteFile(folder + "/clock.zel",
                "TITLE '" + Caption.toUtf8() + "'\r\nOBJECT FORM\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n");
            WriteFile(folder + "/clock.jub", "clock.zel\r\n");
        }
    }
    QString oneBlank() const { return m_folder.path() + "/my moxlets"; }
    QString twoBlanks() const { return m_folder.path() + "/two  blanks"; }

private:
    QTemporaryDir m_folder;
};

// The session's display with a home of its own and no desktop of any kind,
// so the openers take their generic ways.
QProcessEnvironment OpenerEnvironment(const WindowManagerDesktop& session, const QString& home, const QString& runtime)
{
    QProcessEnvironment environment = session.environment();
    for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
             "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER", "DBUS_SESSION_BUS_ADDRESS" })
        environment.remove(name);
    environment.insert("HOME", home);
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("PATH", "/usr/bin:/bin");
    return environment;
}

void EndProgram(const RunningProgram& program)
{
    kill(program.pid, SIGKILL);
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && QFileInfo::exists(QStringLiteral("/proc/%1").arg(program.pid)))
        QThread::msleep(50);
}

bool WaitForVisibleWindow(const WindowManagerDesktop& session, const QString& caption)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (!session.output("xdotool", { "search", "--onlyvisible", "--name", "^" + caption + "$" }).trimmed().isEmpty())
            return true;
        QThread::msleep(200);
    }
    return false;
}

// Opens the document the way the opener does and checks what the user
// sees: a window of that caption from the host, which the loader started
// with these words (its log names the document whole).
void ExpectOpened(const WindowManagerDesktop& session, const QProcessEnvironment& environment, const Opener& opener,
    const QString& document, const QString& programFolder, const QString& caption, const QStringList& hostWords)
{
    SCOPED_TRACE(std::string(opener.name) + " " + document.toStdString());
    const RunResult open = RunProgram(opener.command + QStringList { document }, environment);
    EXPECT_EQ(open.exitCode, 0) << open.errors.toStdString();
    const std::optional<RunningProgram> host = WaitForProgram(programFolder + "/ZEL");
    ASSERT_TRUE(host.has_value()) << "no ZEL started; the opener said: " << open.errors.toStdString();
    const auto ended = qScopeGuard([&host] { EndProgram(*host); });
    EXPECT_EQ(host->arguments, hostWords);
    EXPECT_TRUE(WaitForVisibleWindow(session, caption)) << caption.toStdString() << " never showed";
    const QString log = environment.value("HOME") + "/.local/share/ZEL/ZELLoader.log";
    EXPECT_TRUE(ReadFile(log).contains("Started with \"" + document.toUtf8() + "\"")) << ReadFile(log).toStdString();
}

// The host gets the words of the document's path up to two adjacent
// blanks, and says it cannot read what they name.
QStringList WordsUpToTwoBlanks(const QString& path) { return path.left(path.indexOf("  ")).split(' '); }

bool HaveTools()
{
    for (const char* tool : { "Xvfb", "openbox", "xdotool", "xprop", "xdg-open", "gio", "mimeopen", "update-desktop-database" }) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    }
    return true;
}

}

TEST(DoubleClick, EveryOpenerStartsThePerUserLoaderWhichStartsTheMoxlet)
{
    if (!HaveTools())
        GTEST_SKIP() << "the openers, Xvfb or xdotool are missing (scripts/setup.sh installs them)";
    WindowManagerDesktop session;
    ASSERT_TRUE(session.isRunning()) << session.failure();
    QTemporaryDir packages;
    const QString setup = BuildPackage("STGZ", packages.path());
    ASSERT_FALSE(setup.isEmpty());
    Documents documents;
    QTemporaryDir runtime;

    // A home whose path needs no quotes, and one whose path does: the entry
    // names the loader bare in the first and quoted in the second.
    QTemporaryDir homes;
    for (const QString& home : { homes.path() + "/plain", homes.path() + "/with blank" }) {
        SCOPED_TRACE(home.toStdString());
        QDir().mkpath(home);
        const QProcessEnvironment environment = OpenerEnvironment(session, home, runtime.path());
        const RunResult install = RunProgram({ "sh", setup, "/VERYSILENT" }, environment);
        ASSERT_EQ(install.exitCode, 0) << install.errors.toStdString();
        const QString programFolder = home + "/.local/lib/ZEL";
        EXPECT_EQ(ValidationReport(home + "/.local/share/applications/zel.desktop"), "");
        for (const Opener& opener : Openers) {
            const QString document = documents.oneBlank() + "/clock.jub";
            ExpectOpened(session, environment, opener, document, programFolder, Caption, document.split(' '));
        }
        const QString cut = documents.twoBlanks() + "/clock.jub";
        ExpectOpened(session, environment, Openers[1], cut, programFolder, "Read Error", WordsUpToTwoBlanks(cut));
    }
}

TEST(DoubleClick, EveryOpenerStartsTheSystemPackagesLoaderWhichStartsTheMoxlet)
{
    if (!HaveTools())
        GTEST_SKIP() << "the openers, Xvfb or xdotool are missing (scripts/setup.sh installs them)";
    WindowManagerDesktop session;
    ASSERT_TRUE(session.isRunning()) << session.failure();
    QTemporaryDir packages;
    QTemporaryDir root;
    const QString deb = UnpackDebianPackage(packages.path(), root.path());
    ASSERT_FALSE(deb.isEmpty());
    // What the triggers of shared-mime-info and desktop-file-utils do when
    // apt installs the package.
    const QString share = root.path() + "/usr/share";
    ASSERT_EQ(RunProgram({ "update-mime-database", share + "/mime" }, QProcessEnvironment::systemEnvironment()).exitCode, 0);
    ASSERT_EQ(
        RunProgram({ "update-desktop-database", share + "/applications" }, QProcessEnvironment::systemEnvironment()).exitCode, 0);

    Documents documents;
    QTemporaryDir home;
    QTemporaryDir runtime;
    QProcessEnvironment environment = OpenerEnvironment(session, home.path(), runtime.path());
    environment.insert("PATH", root.path() + "/usr/bin:/usr/bin:/bin");
    environment.insert("XDG_DATA_DIRS", share + ":/usr/share");
    const QString programFolder = root.path() + "/usr/lib/zel";
    for (const Opener& opener : Openers) {
        const QString document = documents.oneBlank() + "/clock.jub";
        ExpectOpened(session, environment, opener, document, programFolder, Caption, document.split(' '));
    }
    const QString cut = documents.twoBlanks() + "/clock.jub";
    ExpectOpened(session, environment, Openers[0], cut, programFolder, "Read Error", WordsUpToTwoBlanks(cut));
}
