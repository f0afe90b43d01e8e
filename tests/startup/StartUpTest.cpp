#include "host/startup/StartUp.h"

#include "host/window/Shutdown.h"
#include "platform/NamedMutex.h"
#include "tests/fetch/TestHost.h"
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QStandardPaths>

namespace {

using Message = RecordingMessageBoxService::Message;

QString ReadErrorText(const QString& location)
{
    return "Could not open Moxlet!\r\n\r\n" + location + "\r\n\r\nappears to no longer exist!";
}

Message UnknownParameter(const QString& piece)
{
    return { "Jub Error", "Unknown parameter: " + piece, MessageIcon::Exclamation };
}

Message ReadError(const QString& location) { return { "Read Error", ReadErrorText(location), MessageIcon::Critical }; }

void ExpectMessages(const std::vector<Message>& shown, const std::vector<Message>& expected)
{
    // Sizes must agree before the loop indexes both lists; on a mismatch this returns from the
    // helper and the test continues.
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].title, expected[i].title) << i;
        EXPECT_EQ(shown[i].text, expected[i].text) << i;
        EXPECT_EQ(shown[i].icon, expected[i].icon) << i;
    }
}

// A host with a launch document "launch.txt" that names the script
// "m.zel" beside it.
struct StartHostFixture : TestHost {
    StartHostFixture() { launch = write("launch.txt", "m.zel\r\n"); }
    StartOutcome start(const QString& commandLine) { return StartHost(host, commandLine); }
    QString launch;
};

}

TEST(StartHost, EndsWithTheStandaloneErrorWithoutACommandLine)
{
    // A command line of blanks and tabs counts as none.
    for (const QString& commandLine : { QString(), QStringLiteral("  \t ") }) {
        StartHostFixture t;
        EXPECT_EQ(t.start(commandLine), StartOutcome::Ended);
        ExpectMessages(t.shown(), { { "Error", "You cannot run this program standalone!", MessageIcon::None } });
        EXPECT_FALSE(t.host.frmMain->isLoaded());
    }
}

TEST(StartHost, EndsSilentlyWithoutADocumentPath)
{
    StartHostFixture t;
    // Unknown options are still reported, in the order given, but the absence of a document adds
    // no message of its own. The empty data folder shows that the end comes before the folders are
    // set up.
    EXPECT_EQ(t.start("-x:10 -z -nomove -Q:1"), StartOutcome::Ended);
    ExpectMessages(t.shown(), { UnknownParameter("-z"), UnknownParameter("-Q:1") });
    EXPECT_TRUE(t.host.dataFolder.isEmpty());
}

// Window positions are kept in units of 15 per pixel, so -X:20 gives 300. A trailing minus
// measures from the far edge of the 1024 by 768 screen: 100- is 924 across and 668 down. The -ox
// and -oy offsets count only with -relative: (50 + 10) * 15 = 900. Option names ignore letter
// case, -relative and -nomove may carry extra letters, and the last of two equal options wins.
TEST(StartHost, PlacesTheMainWindowFromTheOptions)
{
    struct Case {
        QString options;
        int left;
        int top;
        std::vector<QString> unknown;
    };
    const std::vector<Case> cases = {
        { "", UnsetPosition, UnsetPosition, {} },
        { "-X:20", 300, UnsetPosition, {} },
        { "-y:20", UnsetPosition, 300, {} },
        { "-x:100- -y:100-", 924 * 15, 668 * 15, {} },
        { "-x:-5", -75, UnsetPosition, {} },
        { "-ox:50 -oy:60 -x:10 -y:20", 150, 300, {} },
        { "-ox:50 -oy:60 -x:10 -y:20 -Relative", 900, 1200, {} },
        { "-relativeXYZ -x:10 -ox:2.5", 180, UnsetPosition, {} },
        { "-x:1 -x:2", 30, UnsetPosition, {} },
        { "-nomoveXYZ -z -x:3", 45, UnsetPosition, { "-z" } },
        // A value too large for a window position leaves the option unused.
        { "-x:99999999999 -y:4", UnsetPosition, 60, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.toStdString());
        StartHostFixture t;
        // A script with just a comment is enough to reach Running, whereas an empty one would
        // unload the windows.
        t.write("m.zel", "# nothing but a comment\r\n");
        EXPECT_EQ(t.start(t.launch + " " + c.options), StartOutcome::Running);
        EXPECT_EQ(t.host.frmMain->left(), c.left);
        EXPECT_EQ(t.host.frmMain->top(), c.top);
        std::vector<Message> expected;
        for (const QString& piece : c.unknown)
            expected.push_back(UnknownParameter(piece));
        ExpectMessages(t.shown(), expected);
    }
}

// Surrounding quotes are removed and blanks are kept. The caption is the file name without its
// last extension, so "Clock.Launch.txt" gives "Clock.Launch".
TEST(StartHost, ReadsTheDocumentPathAsItStands)
{
    struct Case {
        QString launchName;
        QString commandLine;
        QString caption;
    };
    const std::vector<Case> cases = {
        { "My Launch.txt", "\"%1\" -x:1", "My Launch" },
        // Blanks do not split: a second name becomes part of the path.
        { "two names.txt", "%1", "two names" },
        { "Clock.Launch.txt", "%1", "Clock.Launch" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launchName.toStdString());
        StartHostFixture t;
        const QString launch = t.write(c.launchName, "m.zel");
        t.write("m.zel", "# comment");
        EXPECT_EQ(t.start(QString(c.commandLine).arg(launch)), StartOutcome::Running);
        EXPECT_EQ(t.host.frmMain->caption(), c.caption);
        EXPECT_EQ(t.host.frmStartUp->caption(), c.caption);
        EXPECT_TRUE(t.shown().empty());
    }
}

// Quotes don't protect the blank and minus. The first piece ends in "my" and is cut to "m", while
// the rest is taken for an option.
TEST(StartHost, APathWithBlankMinusIsSplitThere)
{
    StartHostFixture t;
    const QString launch = t.write("my -launch.txt", "m.zel");
    t.write("m.zel", "# comment");
    EXPECT_EQ(t.start("\"" + launch + "\""), StartOutcome::Ended);
    // The first piece begins with a quote, so it loses its first and last character.
    ExpectMessages(t.shown(), { UnknownParameter("-launch.txt\""), ReadError(t.moxletFolder() + "m") });
    EXPECT_EQ(t.host.frmMain->caption(), "m");
}

TEST(StartHost, InstallOptionsEndAtOnceAfterThePiecesBeforeThem)
{
    for (const QString& option : { QStringLiteral("-postinstall"), QStringLiteral("-PreUninstall") }) {
        SCOPED_TRACE(option.toStdString());
        StartHostFixture t;
        EXPECT_EQ(t.start(t.launch + " -z " + option + " -q -x:5"), StartOutcome::InstallActionDone);
        ExpectMessages(t.shown(), { UnknownParameter("-z") });
        EXPECT_EQ(t.host.frmMain->caption(), "launch");
        EXPECT_TRUE(t.host.dataFolder.isEmpty());
        EXPECT_NE(t.host.frmMain->left(), 75);
    }
}

TEST(StartHost, SetsUpTheDataAndCacheFoldersAndPurgesTheCache)
{
    const QString applicationData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Guards the recursive removal that follows: it must not run on a folder outside the home
    // folder.
    ASSERT_TRUE(applicationData.startsWith(QDir::homePath()));
    ASSERT_TRUE(QDir(applicationData).removeRecursively());
    const QString cache = applicationData + "/ZEL/cache/";
    const QString gone = "/no/such/folder/gone.txt";

    StartHostFixture first;
    // These four fields get values that differ from the ones start-up sets, so the checks below
    // prove that they are reset.
    first.host.cacheLevel = 2;
    first.host.hoveredButton = 3;
    first.host.showInTaskbar = false;
    first.host.backgroundMode = 2;
    // The launch document is missing: start-up gets as far as reading it.
    EXPECT_EQ(first.start(gone), StartOutcome::Ended);
    ExpectMessages(first.shown(), { ReadError(gone) });
    EXPECT_EQ(first.host.dataFolder, applicationData + "/ZEL/");
    EXPECT_EQ(first.host.cacheFolder, cache);
    EXPECT_TRUE(QFileInfo(cache).isDir());
    EXPECT_EQ(first.host.hostProgramPath, first.programFolder.path() + "/ZEL");
    EXPECT_EQ(first.host.cacheLevel, 1);
    EXPECT_GT(first.host.store.typeNodeCount(), 0);
    EXPECT_EQ(first.host.clipChildren1.BackColor(), QColor(254, 1, 254));
    EXPECT_EQ(first.host.clipChildren1.MaskColor(), QColor(254, 1, 254));
    EXPECT_EQ(first.host.hoveredButton, -1);
    EXPECT_TRUE(first.host.showInTaskbar);
    EXPECT_EQ(first.host.backgroundMode, 0);
    EXPECT_TRUE(NamedMutex::Exists("ZELMutex"));

    QFile stale(cache + "stale");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Six days is the youngest age that the purge removes. Nothing was written to the file, so
    // closing it doesn't stamp it anew.
    ASSERT_TRUE(stale.setFileTime(QDateTime::currentDateTime().addDays(-6), QFileDevice::FileModificationTime));
    stale.close();
    QFile fresh(cache + "fresh");
    ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
    fresh.close();

    StartHostFixture second;
    // Fails on the same missing document as before, which shows that the purge happens ahead of
    // reading it.
    EXPECT_EQ(second.start(gone), StartOutcome::Ended);
    EXPECT_FALSE(QFile::exists(cache + "stale"));
    EXPECT_TRUE(QFile::exists(cache + "fresh"));
}

// The item ends at a comma or at any kind of line break, unless it is quoted; then commas are kept
// and line breaks dropped, so "split" and "name.zel" join. An unclosed quote ends with its line.
// Blanks before the item are ignored.
TEST(StartHost, TakesTheFirstItemOfTheLaunchDocument)
{
    struct Case {
        QByteArray launch;
        QString location;
    };
    // Relative to the launch document's folder; the scripts do not exist,
    // so the Read Error names the location that was tried.
    const std::vector<Case> cases = {
        { "shapes\\clock.zel", "shapes\\clock.zel" },
        { "  \"my clock.zel\", second", "my clock.zel" },
        { "\t\"a,b.zel\"", "a,b.zel" },
        { "clock.zel, 2, 3\r\nnext.zel", "clock.zel" },
        { "clock.zel\nnext.zel", "clock.zel" },
        { "clock.zel\rnext.zel", "clock.zel" },
        { "\"split\r\nname.zel\"", "splitname.zel" },
        { "\"unclosed.zel\r\nnext.zel", "unclosed.zel" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launch.toStdString());
        StartHostFixture t;
        t.write("launch.txt", c.launch);
        // A missing script gives NothingLoaded, while a missing launch document gives Ended.
        EXPECT_EQ(t.start(t.launch), StartOutcome::NothingLoaded);
        ExpectMessages(t.shown(), { ReadError(t.moxletFolder() + c.location) });
        EXPECT_TRUE(t.host.nothingLoaded);
    }
}

// Names are found although their letter case and separators differ from those on disk, and the
// include is looked up below the script's folder. The base folder keeps the spelling of the launch
// document, backslash included.
TEST(StartHost, AScriptBelowTheLaunchFolderBecomesTheBaseFolder)
{
    StartHostFixture t;
    t.write("launch.txt", "shapes\\Clock.zel\r\n");
    t.write("Shapes/clock.zel", "# the clock\r\n%INCLUDE 'parts\\face.zel'\r\n");
    t.write("Shapes/Parts/Face.zel", "# its face\r\n");
    EXPECT_EQ(t.start(t.launch), StartOutcome::Running);
    EXPECT_EQ(t.host.baseFolder, t.moxletFolder() + "shapes\\");
    EXPECT_TRUE(t.shown().empty());
    // An entry left here would mean that an include was opened and not finished.
    EXPECT_TRUE(t.host.includeStack.isEmpty());
    EXPECT_TRUE(t.host.frmMain->isVisible());
    EXPECT_TRUE(t.host.frmStartUp->isLoaded());
    EXPECT_FALSE(t.host.frmStartUp->isVisible());
}

TEST(StartHost, AnAbsoluteScriptLocationStaysAsWritten)
{
    StartHostFixture t;
    const QString script = t.write("elsewhere/m.zel", "# x");
    t.write("launch.txt", script.toUtf8());
    EXPECT_EQ(t.start(t.launch), StartOutcome::Running);
    EXPECT_EQ(t.host.baseFolder, t.moxletFolder() + "elsewhere/");
}

// Named without a folder, the launch document has none to put before its blank item, so the
// location is completely empty. With a full path, as in the last row of the item table, the folder
// remains and a read error results.
TEST(StartHost, AnEmptyScriptLocationIsAGeneralError)
{
    StartHostFixture t;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(t.moxlets.path()));
    t.write("bare.txt", "\r\n");
    EXPECT_EQ(t.start("bare.txt"), StartOutcome::Ended);
    QDir::setCurrent(before);
    ExpectMessages(t.shown(), { { "General Error", "An error occured while reading the Moxlet!", MessageIcon::Critical } });
}

// The scheme is recognised in capitals too, and the offline state ends the start with its own
// message instead of a read error.
TEST(StartHost, AnHttpLaunchDocumentNeedsAConnection)
{
    StartHostFixture t;
    t.network.setOnline(false);
    EXPECT_EQ(t.start("HTTP://127.0.0.1:9/launch.txt"), StartOutcome::Ended);
    ExpectMessages(t.shown(),
        { { "Connection Error", "You are not connected to the internet. In order to view this Moxlet, you must connect first.",
            MessageIcon::Critical } });
}

// Only http is fetched. Other schemes are opened as file names and fail with a read error even
// when online.
TEST(StartHost, HttpsAndFtpLaunchDocumentsAreLocalNames)
{
    for (const QString& document : { QStringLiteral("https://127.0.0.1:9/l.txt"), QStringLiteral("ftp://127.0.0.1:9/l.txt") }) {
        StartHostFixture t;
        t.network.setOnline(true);
        EXPECT_EQ(t.start(document), StartOutcome::Ended);
        ExpectMessages(t.shown(), { ReadError(document) });
    }
}

TEST(StartHost, AnEmptyScriptUnloadsEveryWindow)
{
    StartHostFixture t;
    // A file that exists but has no content: no message appears, yet the outcome equals that of a
    // missing script.
    t.write("m.zel", "");
    EXPECT_EQ(t.start(t.launch), StartOutcome::NothingLoaded);
    EXPECT_TRUE(t.host.nothingLoaded);
    EXPECT_TRUE(t.shown().empty());
    EXPECT_FALSE(t.host.frmMain->isLoaded());
    EXPECT_FALSE(t.host.frmStartUp->isLoaded());
    EXPECT_FALSE(t.host.frmLoading->isLoaded());
}

TEST(StartHost, AMissingScriptShowsOneReadErrorAndUnloadsEveryWindow)
{
    StartHostFixture t;
    EXPECT_EQ(t.start(t.launch), StartOutcome::NothingLoaded);
    ExpectMessages(t.shown(), { ReadError(t.moxletFolder() + "m.zel") });
    EXPECT_FALSE(t.host.frmMain->isLoaded());
    EXPECT_FALSE(t.host.frmStartUp->isLoaded());
}

// Closing the main window takes the hidden start-up and loading windows with it; one left loaded
// would keep the host alive without a visible window.
TEST(StartHost, ClosingTheMainWindowThroughTheSystemUnloadsTheHost)
{
    StartHostFixture t;
    t.write("m.zel", "# comment");
    ASSERT_EQ(t.start(t.launch), StartOutcome::Running);
    ASSERT_TRUE(t.host.frmMain->isVisible());
    t.host.frmMain->closeThroughSystem();
    EXPECT_FALSE(t.host.frmMain->isLoaded());
    EXPECT_FALSE(t.host.frmStartUp->isLoaded());
    EXPECT_FALSE(t.host.frmLoading->isLoaded());
}

TEST(StartHost, AScriptThatExitsLeavesNothingToRun)
{
    StartHostFixture t;
    t.write("m.zel", "EXIT\r\n");
    // The Moxlet ran, and ended itself.
    EXPECT_EQ(t.start(t.launch), StartOutcome::Running);
    EXPECT_TRUE(AllFormsUnloaded(t.host));
    EXPECT_FALSE(t.host.frmMain->isVisible());
    EXPECT_TRUE(t.shown().empty());
}

// A plain picture gives the window its size, centred when unplaced; a window
// of no size that holds objects says why nothing shows.
TEST(StartHost, APlainBitmapSizesTheWindowAndAWindowOfNoSizeIsReported)
{
    const QString noSize = "The main window has no size: give the FORM a BITMAP or an ALPHABLENDBITMAP";
    // The picture is encoded in memory once, and each row writes it beside its script under the
    // name that BITMAP uses.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    struct Case {
        const char* name;
        QByteArray script;
        QRect geometry; // pixels
        bool reported;
    };
    // Unplaced, the 40 by 20 picture is centred on the 1024 by 768 screen: left is 512 - 20 = 492
    // and top is 384 - 10 = 374. Without a background the size stays 0 by 0, which is reported
    // only if the script also creates an object besides the FORM.
    const Case cases[] = {
        { "plain bitmap, unplaced", "OBJECT FORM\r\nBITMAP 'plain.bmp'\r\nENDOBJECT\r\nOBJECT BUTTON\r\nENDOBJECT\r\n",
            QRect(512 - 20, 384 - 10, 40, 20), false },
        { "plain bitmap, placed", "OBJECT FORM\r\nLEFT 5\r\nTOP 6\r\nBITMAP 'plain.bmp'\r\nENDOBJECT\r\n", QRect(5, 6, 40, 20),
            false },
        { "no background, an object", "OBJECT FORM\r\nLEFT 5\r\nTOP 6\r\nENDOBJECT\r\nOBJECT INPUTBOX\r\nENDOBJECT\r\n",
            QRect(5, 6, 0, 0), true },
        { "no background, no object", "OBJECT FORM\r\nLEFT 5\r\nTOP 6\r\nENDOBJECT\r\nTITLE 'x'\r\n", QRect(5, 6, 0, 0), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHostFixture t;
        t.write("plain.bmp", bmp);
        t.write("m.zel", c.script);
        ASSERT_EQ(t.start(t.launch), StartOutcome::Running);
        const Form& main = *t.host.frmMain;
        // Divides by the 15 units per pixel to compare in pixels.
        EXPECT_EQ(QRect(main.left() / 15, main.top() / 15, main.width() / 15, main.height() / 15), c.geometry);
        EXPECT_EQ(t.host.backgroundMode, 0);
        // A plain bitmap leaves the window rectangular, so no mask is set.
        EXPECT_FALSE(main.mask());
        // Tests for emptiness first, because back() needs an element.
        const bool reported = !t.host.diagnostics.empty() && t.host.diagnostics.back().message == noSize;
        EXPECT_EQ(reported, c.reported);
        // The exact count also rules out an unrelated diagnostic in the rows that expect none.
        EXPECT_EQ(t.host.diagnostics.size(), c.reported ? 1u : 0u);
    }
}

// A host that a reload started takes the place of the window it replaces,
// whatever the command line and the script's FORM LEFT and TOP say; the
// files it was read from are known, each once.
TEST(StartHost, APinnedPlaceTakesPrecedenceAndTheLocalSourcesAreKnown)
{
    StartHostFixture t;
    t.write("skin.bmp", QByteArray());
    QImage skin(40, 30, QImage::Format_RGB32);
    skin.fill(Qt::gray);
    skin.save(t.moxletFolder() + "skin.bmp", "BMP");
    t.write("m.zel",
        "OBJECT FORM\r\n LEFT 10\r\n TOP 10\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n TYPE GRAPHICAL\r\n BITMAP 'skin.bmp'\r\nENDOBJECT\r\n");
    t.host.pinnedPosition = QPoint(300, 200);
    ASSERT_EQ(t.start(t.launch + " -x:5 -y:5 -reload"), StartOutcome::Running);
    EXPECT_EQ(t.host.frmMain->left(), 300 * 15);
    EXPECT_EQ(t.host.frmMain->top(), 200 * 15);
    EXPECT_EQ(t.host.localSources,
        QStringList({ t.moxletFolder() + "launch.txt", t.moxletFolder() + "m.zel", t.moxletFolder() + "skin.bmp" }));
    EXPECT_TRUE(t.shown().empty());
}
