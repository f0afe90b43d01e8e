// zeltool check names every fault of a Moxlet by its file and line, the way
// editors jump to them, and ZEL prints its diagnostics the same way.
#include "tests/docs/ZeltoolRun.h"
#include "tests/e2e/MoxletFolder.h"
#include <QJsonArray>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

constexpr int Faults = 1;
constexpr int BadUsage = 2;

// Faults in the script, in two included files (one with LF line ends and
// empty lines before its first line, one with lone CRs), in an event
// script (after lines of blanks alone, which its run drops), in a PRELOAD
// list and in the command line.
void WriteFaultyMoxlet(const MoxletFolder& moxlet)
{
    moxlet.write("main.zel",
        "# A Moxlet with a fault on several lines.\r\n"
        "TITLE 'Faults'\r\n"
        "\r\n"
        "SETMASKCOLOR 16777216\r\n"
        "%INCLUDE 'parts/settings.zel'\r\n"
        "%INCLUDE 'parts/old.zel'\r\n"
        "%INCLUDE 'parts/missing.zel'\r\n"
        "OBJECT BUTTON\r\n"
        " NAME go\r\n"
        " EVENT CLICK\r\n"
        "   \r\n"
        "  TITLE 'clicked'\r\n"
        "   \r\n"
        "\r\n"
        "  CACHELEVEL 99999999999\r\n"
        " ENDEVENT\r\n"
        "ENDOBJECT\r\n"
        "PRELOAD IMAGES\r\n"
        " 'nothere.bmp'\r\n"
        "ENDPRELOAD\r\n"
        "RESTRICTMOVE ZEL.RMNone\r\n");
    moxlet.write("parts/settings.zel", "\n\n# settings\nCACHELEVEL 2\n\nSETMASKCOLOR -1\n");
    moxlet.write("parts/old.zel", "TITLE 'old'\rOBJECT THING\rENDOBJECT\r");
    moxlet.write("events.txt", "click go\n");
}

TEST(ZeltoolCheck, NamesEachFaultByItsFileAndLine)
{
    MoxletFolder moxlet;
    WriteFaultyMoxlet(moxlet);
    const QString launch = moxlet.launch("main.zel");
    const QString main = moxlet.path("main.zel");
    const QString settings = moxlet.path("parts/settings.zel");
    const QString old = moxlet.path("parts/old.zel");
    const QString missing = moxlet.path("parts/missing.zel");

    const ZeltoolHome home;
    const ZeltoolRun run = RunZeltool({ "check", "--events", moxlet.path("events.txt"), "--", launch, "-x:99999999999" }, home);
    EXPECT_EQ(run.exitCode, Faults) << run.errors.toStdString();
    const QStringList expected {
        launch + ":0: Overflow",
        // The includes load before the script runs.
        main + ":7: Read Error: Could not open Moxlet! " + missing + " appears to no longer exist!",
        main + ":4: Overflow",
        settings + ":6: Overflow",
        old + ":2: Parse Error: OBJECT THING Invalid Object",
        main + ":19: The picture file " + moxlet.path("nothere.bmp") + " does not exist.",
        main
            + ":21: RESTRICTMOVE names no mode in \"ZEL.RMNone\"; the restriction stays as it was. Write NONE, NOMOVE, "
              "HORIZONTALONLY or VERTICALONLY, or 0 to 3.",
        launch + ":0: The main window has no size: give the FORM a BITMAP or an ALPHABLENDBITMAP",
        main + ":15: Overflow",
    };
    EXPECT_EQ(QString::fromLocal8Bit(run.output).split('\n', Qt::SkipEmptyParts).join('\n').toStdString(),
        expected.join('\n').toStdString());
    EXPECT_EQ(run.errors.toStdString(), "");
}

// state gives the same file and number beside each diagnostic's line.
TEST(ZeltoolCheck, StateGivesEachDiagnosticsFileAndNumber)
{
    MoxletFolder moxlet;
    WriteFaultyMoxlet(moxlet);
    const ZeltoolHome home;
    const ZeltoolRun run = RunZeltool({ "state", moxlet.launch("main.zel") }, home);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonArray diagnostics = run.state.value("diagnostics").toArray();
    ASSERT_GE(diagnostics.size(), 2);
    const QJsonObject included = diagnostics.at(1).toObject();
    EXPECT_EQ(included.value("line").toString().toStdString(), "SETMASKCOLOR -1");
    EXPECT_EQ(included.value("file").toString(), moxlet.path("parts/settings.zel"));
    EXPECT_EQ(included.value("number").toInt(), 6);
}

// The statements of a page's "ZEL:" link have no line of a file: they name
// the page, as the browser shows it, with number 0.
TEST(ZeltoolCheck, AZelLinkNamesItsPage)
{
    MoxletFolder moxlet;
    moxlet.write("page.html", "<html><body>page</body></html>");
    moxlet.write(
        "main.zel", "OBJECT BROWSER\r\n NAME view\r\n LOCATION 'page.html'\r\n WIDTH 120\r\n HEIGHT 80\r\nENDOBJECT\r\n");
    moxlet.write("events.txt", "wait 5000\nnavigate view zel:TITLE 'linked';SETMASKCOLOR -1\nwait 500\n");
    const ZeltoolHome home;
    const ZeltoolRun run = RunZeltool({ "check", "--events", moxlet.path("events.txt"), moxlet.launch("main.zel") }, home);
    EXPECT_EQ(run.exitCode, Faults) << run.errors.toStdString();
    EXPECT_TRUE(QString::fromLocal8Bit(run.output).split('\n').contains("file://" + moxlet.path("page.html") + ":0: Overflow"))
        << run.output.toStdString();
}

TEST(ZeltoolCheck, ACleanMoxletPrintsNothingAndExitsZero)
{
    MoxletFolder moxlet;
    moxlet.write("clean.zel", "TITLE 'Clean'\r\nRESTRICTMOVE NONE\r\n");
    const ZeltoolHome home;
    const ZeltoolRun run = RunZeltool({ "check", moxlet.launch("clean.zel") }, home);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output.toStdString(), "");
}

TEST(ZeltoolCheck, BadUsageExitsTwo)
{
    MoxletFolder moxlet;
    moxlet.write("clean.zel", "TITLE 'Clean'\r\n");
    const QString launch = moxlet.launch("clean.zel");
    for (const QStringList& arguments :
        { QStringList { "check", "--shot", moxlet.path("shots"), launch }, QStringList { "check", "--events" },
            QStringList { "check", "--events", moxlet.path("none.txt"), launch }, QStringList { "check", "--bogus", launch } }) {
        const ZeltoolHome home;
        const ZeltoolRun run = RunZeltool(arguments, home);
        EXPECT_EQ(run.exitCode, BadUsage) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.output.toStdString(), "") << arguments.join(' ').toStdString();
    }
}

// ZEL itself prints each diagnostic on stderr as one line.
TEST(ZelDiagnostics, ZelPrintsEachDiagnosticAsFileAndLine)
{
    MoxletFolder moxlet;
    moxlet.write("main.zel", "TITLE 'Printed'\r\n%INCLUDE 'inc.zel'\r\nEXIT\r\n");
    moxlet.write("inc.zel", "\r\nSETMASKCOLOR -1\r\n");
    QProcess zel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const ZeltoolHome home;
    environment.insert("HOME", home.folder.path());
    environment.insert("XDG_DATA_HOME", home.folder.path() + "/.local/share");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    zel.setProcessEnvironment(environment);
    zel.start(ZEL_PROGRAM, { moxlet.launch("main.zel") });
    ASSERT_TRUE(zel.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(zel.readAllStandardError());
    EXPECT_TRUE(errors.split('\n').contains(moxlet.path("inc.zel") + ":2: Overflow")) << errors.toStdString();
}

} // namespace
