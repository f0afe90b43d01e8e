// The real ZEL as a terminal or a script starts it: its usage and version,
// one line when there is no display to show a Moxlet on, and an exit status
// that tells whether the Moxlet ran.
#include "tests/desktop/InstallRun.h"
#include "tests/support/TestServers.h"
#include <QFileInfo>

namespace {

struct Output {
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

Output RunZel(const QStringList& words, const QProcessEnvironment& environment, const QString& folder = QString())
{
    QProcess zel;
    zel.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        zel.setWorkingDirectory(folder);
    zel.start(ZEL_PROGRAM, words);
    if (!zel.waitForFinished(60000)) {
        zel.kill();
        zel.waitForFinished();
    }
    return { zel.exitStatus() == QProcess::NormalExit ? zel.exitCode() : -1, zel.readAllStandardOutput(),
        zel.readAllStandardError() };
}

// An X display number that no server holds.
QString UnusedDisplay()
{
    for (int number = 400; number < 500; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
    return QString();
}

// A folder with a launch document for each way a start can go.
struct Moxlets {
    Moxlets()
    {
        WriteFile(path("exits.jub"), "exits.zel\r\n");
        WriteFile(path("exits.zel"), "TITLE 'Ran'\r\nEXIT\r\n");
        WriteFile(path("missing.jub"), "missing.zel\r\n");
    }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QTemporaryDir m_folder;
};

}

TEST(ProgramExit, HelpAndVersionAsTheOnlyWordPrintOnStandardOutputWithoutADisplay)
{
    QTemporaryDir home;
    const QProcessEnvironment terminal = TerminalEnvironment(home.path());

    const Output help = RunZel({ "--help" }, terminal);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.startsWith("Usage: ZEL LAUNCH-DOCUMENT")) << help.standardOutput.toStdString();
    EXPECT_TRUE(help.standardOutput.contains("-postinstall")) << help.standardOutput.toStdString();
    EXPECT_EQ(help.standardError, "");

    const Output version = RunZel({ "--version" }, terminal);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.standardOutput, "ZEL " ZEL_PROGRAM_VERSION "\n");
    EXPECT_EQ(version.standardError, "");
    EXPECT_EQ(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList())
        << "neither writes into the home";

    // Beside other words they are what they always were: options.
    QProcessEnvironment offscreen = terminal;
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    const Output withDocument = RunZel({ "--help", "x.jub" }, offscreen);
    EXPECT_TRUE(withDocument.standardError.contains("Unknown parameter: --help x.jub"))
        << withDocument.standardError.toStdString();
}

TEST(ProgramExit, WithoutADisplayOneLineSaysWhyAndTheExitStatusIsOne)
{
    QTemporaryDir home;
    Moxlets moxlets;
    const QString display = UnusedDisplay();
    ASSERT_FALSE(display.isEmpty());
    struct Case {
        const char* name;
        QString display;
        QString waylandDisplay;
        QByteArray line;
    };
    const std::vector<Case> cases = {
        { "none named", {}, {}, "ZEL needs a display: DISPLAY and WAYLAND_DISPLAY are not set\n" },
        { "an X display nobody serves", display, {},
            "ZEL needs a display: could not open the display \"" + display.toUtf8() + "\"\n" },
        { "an X display nobody serves beside Wayland", display, "wayland-0",
            "ZEL needs a display: could not open the display \"" + display.toUtf8() + "\"\n" },
        { "a Wayland display without its socket", {}, "zel-no-such-wayland",
            "ZEL needs a display: could not open the Wayland display \"zel-no-such-wayland\"\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = TerminalEnvironment(home.path());
        environment.insert("XDG_RUNTIME_DIR", home.path());
        if (!c.display.isEmpty())
            environment.insert("DISPLAY", c.display);
        if (!c.waylandDisplay.isEmpty())
            environment.insert("WAYLAND_DISPLAY", c.waylandDisplay);
        for (const QStringList& words : { QStringList { moxlets.path("exits.jub") }, QStringList() }) {
            const Output run = RunZel(words, environment);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.standardError, c.line);
            EXPECT_EQ(run.standardOutput, "");
        }
    }
    // The install options need none.
    const Output install = RunZel({ "-postinstall" }, TerminalEnvironment(home.path()));
    EXPECT_EQ(install.exitCode, 0) << install.standardError.toStdString();
}

// Offscreen, the messages go to standard error, where the status can be
// set beside them.
TEST(ProgramExit, TheStatusIsZeroWhenTheMoxletRanOrAnInstallActionWasDoneAndOneWhenStartUpEnded)
{
    QTemporaryDir home;
    Moxlets moxlets;
    TestHttpServer http;
    ASSERT_TRUE(http.isRunning());
    http.setRoute({ "/launch.txt", 404, "gone" });
    struct Case {
        QStringList words;
        int status;
        QByteArray message; // a part of what standard error shows
    };
    const std::vector<Case> cases = {
        { { moxlets.path("exits.jub") }, 0, "" },
        { { moxlets.path("exits.jub"), "-z" }, 0, "Unknown parameter: -z" },
        { { "-postinstall" }, 0, "" },
        { { "-preuninstall" }, 0, "" },
        { {}, 1, "You cannot run this program standalone!" },
        { { "-x:5", "-q" }, 1, "Unknown parameter: -q" },
        { { moxlets.path("gone.jub") }, 1, "Read Error" },
        { { moxlets.path("missing.jub") }, 1, "Read Error" },
        { { http.url("/launch.txt") }, 1, "Connection Error" },
    };
    QProcessEnvironment environment = TerminalEnvironment(home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const Output run = RunZel(c.words, environment, home.path());
        EXPECT_EQ(run.exitCode, c.status) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.contains(c.message)) << run.standardError.toStdString();
    }
}
