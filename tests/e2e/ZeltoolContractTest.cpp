// The zeltool binary against Moxlets on disk: what its JSON reports about
// start-up, the window directives, events and shots.
#include "tests/e2e/MoxletFolder.h"
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for the values the tests compare.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// GoogleTest finds PrintTo by argument-dependent lookup in the namespace of the printed type, so
// these overloads stand in the global namespace, like Qt's own types, and not in the anonymous one
// below. A JSON document has an array or an object at its root, so a bare value is wrapped in an
// array first: 10 prints as [10] and a null as [null].
void PrintTo(const QJsonValue& value, std::ostream* out)
{
    *out << QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).toStdString();
}
// An array can be a document's root itself and is printed without the extra brackets.
void PrintTo(const QJsonArray& array, std::ostream* out)
{
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

// Outcome of one zeltool process. It owns the temporary home, which is deleted together with it,
// so a test that looks at the data folder on disk must keep the run alive while it does. The
// unique_ptr makes the type movable but not copyable.
struct ZeltoolRun {
    // Stays at -1 when the tool hangs, crashes or cannot be started, so neither a test for 0 nor
    // one for a positive code passes by accident.
    int exitCode = -1;
    // Filled after exit code 0; in the other cases it stays empty.
    QJsonObject state;
    QString errors;
    // The run's own home; the data folder lies below it.
    std::unique_ptr<QTemporaryDir> home = std::make_unique<QTemporaryDir>();

    // An unknown name gives an empty object rather than an error. Its fields then read as false, 0
    // or an empty string, which is why ReportsEveryFieldOfEveryWindow checks separately that the
    // keys exist.
    QJsonObject window(const char* name) const { return state["windows"].toObject()[name].toObject(); }
    QJsonObject settings() const { return state["settings"].toObject(); }
    QString dataHome() const { return home->path() + "/.local/share"; }
};

// Starts the tool in a fresh home, waits for it, and turns its two output streams and its exit
// code into a ZeltoolRun. Failures to finish or to exit normally are recorded here, and the
// half-filled run is returned, so callers still have to check exitCode before they rely on state.
ZeltoolRun RunZeltool(const QStringList& arguments, const QString& workingFolder = {})
{
    ZeltoolRun run;
    // The rest of the inherited environment is passed on, and just the folder variables are
    // replaced. The XDG variables must be set as well as HOME: they take precedence over it, so
    // values inherited from the developer's session would send the tool to the real data folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", run.home->path());
    environment.insert("XDG_DATA_HOME", run.dataHome());
    environment.insert("XDG_CONFIG_HOME", run.home->path() + "/.config");
    environment.insert("XDG_CACHE_HOME", run.home->path() + "/.cache");

    QProcess process;
    process.setProcessEnvironment(environment);
    // With an empty folder, the default, the tool inherits the working folder of the test program.
    process.setWorkingDirectory(workingFolder);
    process.start(ZELTOOL_PROGRAM, arguments);
    // A deadline only so that a hanging tool fails the test instead of
    // stalling the suite.
    if (!process.waitForFinished(120000)) {
        // This branch is also reached at once when the program cannot be started, because
        // waitForFinished returns false then too. After the kill, the second wait lets the process
        // really end before the QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        // ADD_FAILURE records the failure without leaving the function. The ASSERT macros return
        // without a value and so cannot be used in a function that returns a run.
        ADD_FAILURE() << "zeltool did not finish: " << arguments.join(' ').toStdString();
        return run;
    }
    // Read before the exit status is checked, so that the crash report below can quote it.
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    // The exit code has a meaning just for a normal exit, so it is not read after a crash.
    if (process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "zeltool crashed: " << run.errors.toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    const QByteArray output = process.readAllStandardOutput();
    // Standard output is taken as JSON after exit code 0 alone; after another code it is left
    // unparsed.
    if (run.exitCode == 0) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(output, &error);
        // If the output does not parse, the document is null: the failure is recorded with the
        // parser's message and the raw text, and object() below gives an empty state.
        EXPECT_TRUE(document.isObject()) << error.errorString().toStdString() << "\n" << output.toStdString();
        run.state = document.object();
    }
    return run;
}

// Runs the "state" command. The tool's own options go before the words for the Moxlet, so
// RunState({ launch }, { "--shot", folder }) becomes: state --shot folder launch.
ZeltoolRun RunState(const QStringList& words, const QStringList& toolOptions = {})
{
    return RunZeltool(QStringList { "state" } + toolOptions + words);
}

// One message box as the JSON lists it; icon is the name of its symbol, such as "critical", or
// "none".
struct ExpectedMessage {
    QString title;
    QString text;
    QString icon;
};

// Compares the message boxes in number and order. An empty list therefore states that the run
// showed no message at all.
void ExpectMessages(const ZeltoolRun& run, const std::vector<ExpectedMessage>& expected)
{
    const QJsonArray messages = run.state["messages"].toArray();
    // A differing count leaves this function, not the calling test, and keeps the loop below from
    // indexing past the end of the reported messages. The cast avoids comparing a signed size with
    // an unsigned one.
    ASSERT_EQ(messages.size(), qsizetype(expected.size())) << QJsonDocument(messages).toJson().toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const QJsonObject message = messages[qsizetype(i)].toObject();
        EXPECT_EQ(message["title"].toString(), expected[i].title);
        EXPECT_EQ(message["text"].toString(), expected[i].text);
        EXPECT_EQ(message["icon"].toString(), expected[i].icon);
    }
}

QString Pretty(const QJsonObject& object) { return QString::fromUtf8(QJsonDocument(object).toJson()); }

// A Moxlet that uses every window directive of today, part of them from an
// included file in a subfolder.
void WriteDirectivesMoxlet(const MoxletFolder& moxlet)
{
    // The # inside the quoted title belongs to the text, while the one that opens the first line
    // starts a comment. LOADINGIMAGE comes after the include, so its effect shows that the main
    // script goes on once the included file is done.
    moxlet.write("main.zel",
        "# the contract Moxlet\r\n"
        "TITLE \"Contract # Moxlet\"\r\n"
        "ALWAYSONTOP TRUE\r\n"
        "SHOWINTASKBAR FALSE\r\n"
        "%INCLUDE 'parts/more.zel'\r\n"
        "LOADINGIMAGE SHAPED 'wait.gif'\r\n");
    // These lines end in LF alone and those of main.zel in CRLF, so both endings get read.
    // 16711935 is 255 * 65536 + 0 * 256 + 255, which the test expects back as 255, 0, 255. The
    // comment behind it must not disturb the number.
    moxlet.write("parts/more.zel",
        "RESTRICTMOVE HorizontalOnly\n"
        "SETMASKCOLOR 16711935   # magenta\n"
        "CACHELEVEL 3\n");
}

TEST(ZeltoolState, ReportsWindowDirectivesFromScriptAndIncludes)
{
    MoxletFolder moxlet;
    WriteDirectivesMoxlet(moxlet);
    const ZeltoolRun run = RunState({ moxlet.launch("main.zel") });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    EXPECT_FALSE(run.state["ended"].toBool());
    ExpectMessages(run, {});
    EXPECT_EQ(run.state["diagnostics"].toArray().size(), 0);
    EXPECT_EQ(run.state["processes"].toArray().size(), 0);
    // The list is present even though this Moxlet defines no objects.
    EXPECT_TRUE(run.state["objects"].isArray());

    const QJsonObject mainWindow = run.window("frmMain");
    const QJsonObject startUp = run.window("frmStartUp");
    // TITLE and ALWAYSONTOP apply to the main and the start-up window alike, so both are checked
    // for each.
    EXPECT_EQ(mainWindow["caption"].toString(), "Contract # Moxlet");
    EXPECT_EQ(startUp["caption"].toString(), "Contract # Moxlet");
    EXPECT_TRUE(mainWindow["topmost"].toBool());
    EXPECT_TRUE(startUp["topmost"].toBool());
    EXPECT_FALSE(mainWindow["taskbar"].toBool());
    EXPECT_TRUE(mainWindow["visible"].toBool());
    EXPECT_TRUE(mainWindow["loaded"].toBool());
    EXPECT_FALSE(mainWindow["minimized"].toBool());
    EXPECT_FALSE(startUp["visible"].toBool());

    const QJsonObject settings = run.settings();
    // HorizontalOnly, from the included file and in mixed case, is reported as the number 2.
    EXPECT_EQ(settings["moveRestriction"].toInt(), 2);
    EXPECT_FALSE(settings["showInTaskbar"].toBool());
    // No directive in the script touches this setting, so true is its default. The same goes for
    // backgroundMode 0 below, which stands for a Moxlet without a background.
    EXPECT_TRUE(settings["clipObjects"].toBool());
    EXPECT_EQ(settings["maskColor"].toArray(), (QJsonArray { 255, 0, 255 }));
    EXPECT_EQ(settings["cacheLevel"].toInt(), 3);
    // The path is reported as the script wrote it, without the folder in front.
    EXPECT_EQ(settings["loadingImagePath"].toString(), "wait.gif");
    EXPECT_TRUE(settings["loadingImageShaped"].toBool());
    EXPECT_EQ(settings["backgroundMode"].toInt(), 0);
    // folder() ends in a slash, as the missing-script case further down also relies on, and the
    // setting has to match it to the character.
    EXPECT_EQ(settings["baseFolder"].toString(), moxlet.folder());
}

// Guards the shape of the JSON: the other tests read fields by name and would take a missing one
// for false, 0 or empty.
TEST(ZeltoolState, ReportsEveryFieldOfEveryWindow)
{
    MoxletFolder moxlet;
    moxlet.write("main.zel", "TITLE 'Fields'\r\n");
    const ZeltoolRun run = RunState({ moxlet.launch("main.zel") });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    // The loops test with contains() because it tells a missing key from a null one. The mask is
    // such a case: its key must be there although its value is null.
    const QStringList windowFields { "caption", "left", "top", "width", "height", "visible", "loaded", "topmost", "taskbar",
        "minimized", "mask" };
    for (const char* name : { "frmMain", "frmStartUp", "frmLoading" }) {
        const QJsonObject window = run.window(name);
        for (const QString& field : windowFields)
            EXPECT_TRUE(window.contains(field)) << name << " lacks " << field.toStdString();
    }
    const QStringList settingFields { "moveRestriction", "showInTaskbar", "clipObjects", "maskColor", "cacheLevel",
        "loadingImagePath", "loadingImageShaped", "backgroundMode", "baseFolder", "dataFolder", "cacheFolder" };
    for (const QString& field : settingFields)
        EXPECT_TRUE(run.settings().contains(field)) << field.toStdString();
    // No background, so the main window has no region and default settings.
    EXPECT_TRUE(run.window("frmMain")["mask"].isNull());
    // The defaults that hold when the script sets nothing. The mask colour returns in the
    // out-of-range test, where a rejected value must leave it as it is.
    EXPECT_EQ(run.settings()["maskColor"].toArray(), (QJsonArray { 254, 1, 254 }));
    EXPECT_EQ(run.settings()["cacheLevel"].toInt(), 1);
    EXPECT_TRUE(run.window("frmMain")["taskbar"].toBool());
}

// The script asks for no folders, so start-up alone has to create them. RunZeltool's temporary
// home begins empty, which means that folders found there come from this run.
TEST(ZeltoolState, CreatesDataAndCacheFoldersInTheUsersHome)
{
    MoxletFolder moxlet;
    moxlet.write("main.zel", "TITLE 'Folders'\r\n");
    const ZeltoolRun run = RunState({ moxlet.launch("main.zel") });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    // Both reported paths end in a slash, and the cache lies inside the data folder.
    const QString dataFolder = run.dataHome() + "/ZEL/";
    EXPECT_EQ(run.settings()["dataFolder"].toString(), dataFolder);
    EXPECT_EQ(run.settings()["cacheFolder"].toString(), dataFolder + "cache/");
    EXPECT_TRUE(QFileInfo(dataFolder).isDir());
    EXPECT_TRUE(QFileInfo(dataFolder + "cache/").isDir());
}

TEST(ZeltoolState, StartUpMessagesAndWhetherTheProgramEnds)
{
    MoxletFolder moxlet;
    moxlet.write("main.zel", "TITLE 'Messages'\r\n");
    const QString launch = moxlet.launch("main.zel");
    // A launch document holds the name of its script on a line. This one names a script that is
    // not written, so the launch document can be read but what it points to cannot.
    moxlet.write("missing.txt", "absent.zel\r\n");
    const QString missingScript = moxlet.folder() + "absent.zel";

    // A message and an end are independent of each other, so each case states both. The same
    // unknown option lets the program go on when a launch document comes with it and ends it when
    // none does.
    struct Case {
        const char* name;
        QStringList words;
        std::vector<ExpectedMessage> messages;
        bool ended;
    };
    // The accepted options show two tolerances: text after -nomove is let through, and -Relative
    // is known despite its capital. With two unknown options there are two messages, in the order
    // of the command line.
    const std::vector<Case> cases {
        { "empty command line", {}, { { "Error", "You cannot run this program standalone!", "none" } }, true },
        { "unknown option", { launch, "-z" }, { { "Jub Error", "Unknown parameter: -z", "exclamation" } }, false },
        { "options only", { "-z", "-q" },
            { { "Jub Error", "Unknown parameter: -z", "exclamation" }, { "Jub Error", "Unknown parameter: -q", "exclamation" } },
            true },
        { "accepted options", { launch, "-nomoveXYZ", "-Relative" }, {}, false },
        { "missing script", { moxlet.path("missing.txt") },
            { { "Read Error", "Could not open Moxlet!\r\n\r\n" + missingScript + "\r\n\r\nappears to no longer exist!",
                "critical" } },
            true },
    };
    for (const Case& c : cases) {
        // Adds the case's name to failures raised inside this loop pass, including those from
        // ExpectMessages.
        SCOPED_TRACE(c.name);
        // In the "options only" case the first word starts with a dash. The -- in front ends
        // zeltool's own options, so that -z reaches the Moxlet's command line.
        const ZeltoolRun run = RunState(QStringList { "--" } + c.words);
        // Even a Moxlet that ends at once with an error gives exit code 0: the error is part of
        // the reported state, not a failure of the tool.
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        ExpectMessages(run, c.messages);
        EXPECT_EQ(run.state["ended"].toBool(), c.ended);
    }
}

// The two values lie one step outside each end of the range: the highest colour of three bytes is
// 256 * 256 * 256 - 1 = 16777215, and the lowest is 0.
TEST(ZeltoolState, OutOfRangeMaskColorIsADiagnosticAndLaterLinesStillRun)
{
    for (const char* value : { "16777216", "-1" }) {
        SCOPED_TRACE(value);
        MoxletFolder moxlet;
        // Kept in a variable because the same text is written into the script and then looked for
        // in the diagnostic.
        const QByteArray badLine = QByteArray("SETMASKCOLOR ") + value;
        moxlet.write("main.zel", badLine + "\r\nTITLE 'After'\r\n");
        const ZeltoolRun run = RunState({ moxlet.launch("main.zel") });
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

        const QJsonArray diagnostics = run.state["diagnostics"].toArray();
        // Stops the test before diagnostics[0] is read from an empty list, and prints the whole
        // state to show what was reported instead.
        ASSERT_EQ(diagnostics.size(), 1) << Pretty(run.state).toStdString();
        EXPECT_TRUE(diagnostics[0].toObject()["line"].toString().contains(badLine));
        EXPECT_FALSE(diagnostics[0].toObject()["message"].toString().isEmpty());
        // The rejected line leaves the default colour in place, the TITLE after it still takes
        // effect, and the user sees no message box: a diagnostic is a separate channel.
        EXPECT_EQ(run.settings()["maskColor"].toArray(), (QJsonArray { 254, 1, 254 }));
        EXPECT_EQ(run.window("frmMain")["caption"].toString(), "After");
        ExpectMessages(run, {});
    }
}

TEST(ZeltoolState, PlacesTheMainWindowFromTheCommandLine)
{
    MoxletFolder moxlet;
    // The script is called clock.zel but the expected caption is "launch", so the caption cannot
    // have come from the script's name.
    moxlet.write("clock.zel", "# no title: the caption is the launch document's name\r\n");
    const QString launch = moxlet.launch("clock.zel");

    // The coordinates are JSON values, not ints, so that a case can expect null where the command
    // line gives no position. Read through toInt(), a null would look like a window at 0.
    struct Case {
        QStringList options;
        QJsonValue left;
        QJsonValue top;
    };
    // The -ox and -oy offsets count just together with -relative: 50 + 10 = 60 and 60 + 20 = 80,
    // against plain 10 and 20 without it. A minus behind the number measures from the far edge of
    // the screen: 1024 - 100 = 924 and 768 - 8 = 760. The axes are independent, so -x alone leaves
    // top null.
    const std::vector<Case> cases {
        { {}, QJsonValue::Null, QJsonValue::Null },
        { { "-x:10", "-y:20" }, 10, 20 },
        { { "-x:10" }, 10, QJsonValue::Null },
        { { "-ox:50", "-oy:60", "-x:10", "-y:20" }, 10, 20 },
        { { "-ox:50", "-oy:60", "-x:10", "-y:20", "-relative" }, 60, 80 },
        { { "-x:100-", "-y:8-" }, 924, 760 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const ZeltoolRun run = RunState(QStringList { launch } + c.options);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QJsonObject mainWindow = run.window("frmMain");
        EXPECT_EQ(mainWindow["left"], c.left);
        EXPECT_EQ(mainWindow["top"], c.top);
        EXPECT_EQ(mainWindow["caption"].toString(), "launch");
        ExpectMessages(run, {});
    }
}

// A launch document named relative to the working folder, as a user types it
// in a shell, loads the script beside it.
TEST(ZeltoolState, LaunchDocumentRelativeToTheWorkingFolder)
{
    MoxletFolder moxlet;
    moxlet.write("moxlets/clock/clock.zel", "TITLE 'Relative'\r\n");
    moxlet.write("moxlets/clock/clock.txt", "clock.zel\r\n");
    // Calls RunZeltool directly because RunState has no parameter for the working folder. The
    // launch document says just clock.zel, which does not lie in the working folder but two levels
    // below it, so the name has to be resolved from the document's own folder.
    const ZeltoolRun run = RunZeltool({ "state", "moxlets/clock/clock.txt" }, moxlet.folder());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    ExpectMessages(run, {});
    EXPECT_FALSE(run.state["ended"].toBool());
    EXPECT_EQ(run.window("frmMain")["caption"].toString(), "Relative");
}

// A picture file's bytes: 10 x 8 pixels, white around a blue block from
// (3, 2) to (6, 5).
QByteArray ShapePictureBytes(const char* format)
{
    // An RGB32 picture has no transparency, so a shape has to come from its colours. The block
    // covers 4 * 4 = 16 of the 80 pixels.
    QImage picture(10, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 2; y <= 5; ++y) {
        for (int x = 3; x <= 6; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must be given: a buffer has no file name from whose ending Qt could tell it.
    picture.save(&buffer, format);
    return bytes;
}

// Finds an object by its reported name, which is case-sensitive here although event lines are not.
// An unknown name gives an empty object, so the checks on its fields then see default values.
QJsonObject ObjectNamed(const ZeltoolRun& run, const QString& name)
{
    for (const QJsonValue& object : run.state["objects"].toArray()) {
        if (object.toObject()["name"].toString() == name)
            return object.toObject();
    }
    return {};
}

TEST(ZeltoolState, ReportsObjectsWithTheirRecordsAndControls)
{
    MoxletFolder moxlet;
    // One picture lies beside the script and one in a subfolder, so both kinds of path are used by
    // the objects below.
    moxlet.write("skin.bmp", ShapePictureBytes("BMP"));
    moxlet.write("pics/face.png", ShapePictureBytes("PNG"));
    moxlet.write("main.zel",
        "OBJECT FORM\r\n NAME main\r\n LEFT 100-\r\n TOP 0\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n NAME go\r\n CAPTION 'Go'\r\n LEFT 4\r\n TOP 5\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n NAME both\r\n CAPTION 'Both'\r\n BITMAP 'pics/face.png'\r\n VISIBLE FALSE\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n TYPE GRAPHICAL\r\n BITMAP 'pics/face.png'\r\n WIDTH 20\r\n HEIGHT 10\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n NAME blob\r\n TYPE SHAPED\r\n BITMAP 'skin.bmp'\r\n WIDTH 300\r\n LEFT 50\r\nENDOBJECT\r\n"
        "OBJECT INPUTBOX\r\n NAME query\r\n TEXT 'abc'\r\n VISIBLE FALSE\r\nENDOBJECT\r\n");
    const ZeltoolRun run = RunState({ moxlet.launch("main.zel") });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ExpectMessages(run, {});
    // The window has no background, so none of its objects can be seen.
    const QJsonArray diagnostics = run.state["diagnostics"].toArray();
    // Requires exactly this one diagnostic, which also shows that the objects and their pictures
    // loaded without any.
    ASSERT_EQ(diagnostics.size(), 1);
    EXPECT_EQ(diagnostics[0].toObject()["message"].toString(),
        "The main window has no size: give the FORM a BITMAP or an ALPHABLENDBITMAP");

    const QJsonArray objects = run.state["objects"].toArray();
    struct Expected {
        QString name;
        QString kind;
    };
    // Objects are listed in the order of the script. A button's kind follows from its TYPE and
    // BITMAP: no TYPE gives TXTBUTTON, or TGRBUTTON once it has a picture. The fourth object has
    // no NAME and gets one from its place, "4Object".
    const std::vector<Expected> order { { "main", "FORM" }, { "go", "TXTBUTTON" }, { "both", "TGRBUTTON" },
        { "4Object", "GRFBUTTON" }, { "blob", "SHPBUTTON" }, { "query", "INPUTBOX" } };
    ASSERT_EQ(objects.size(), qsizetype(order.size())) << Pretty(run.state).toStdString();
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(objects[qsizetype(i)].toObject()["name"].toString(), order[i].name);
        EXPECT_EQ(objects[qsizetype(i)].toObject()["kind"].toString(), order[i].kind);
    }

    const QJsonObject form = ObjectNamed(run, "main");
    // The form's record holds its name and nothing else; the position appears in its control. LEFT
    // 100- is counted from the right edge, 1024 - 100 = 924, as on the command line.
    EXPECT_EQ(form["record"].toObject(), (QJsonObject { { "name", "main" } }));
    EXPECT_EQ(form["control"].toObject()["left"], QJsonValue(924));
    EXPECT_EQ(form["control"].toObject()["top"], QJsonValue(0));
    EXPECT_TRUE(form["control"].toObject()["visible"].toBool());

    const QJsonObject go = ObjectNamed(run, "go");
    const QJsonObject goRecord = go["record"].toObject();
    const QStringList buttonFields { "name", "type", "caption", "top", "left", "width", "height", "bitmap", "downBitmap",
        "overBitmap", "shaped", "visible", "clickScript", "doubleClickScript", "mouseDownScript", "mouseUpScript",
        "mouseOverScript" };
    // The equal count together with the contains() loop proves that the record has these keys and
    // no others.
    EXPECT_EQ(goRecord.keys().size(), buttonFields.size());
    for (const QString& field : buttonFields)
        EXPECT_TRUE(goRecord.contains(field)) << field.toStdString();
    EXPECT_EQ(goRecord["type"].toString(), "TEXT");
    // The script gives this button no width, so 100 is the default.
    EXPECT_EQ(goRecord["width"].toInt(), 100);
    // Comparing the whole object also fails on an extra key, so a plain text button must not
    // report a picture. Left and top come from the script, while 100 by 30 is the default size.
    EXPECT_EQ(go["control"].toObject(),
        (QJsonObject { { "left", 4 }, { "top", 5 }, { "width", 100 }, { "height", 30 }, { "visible", true },
            { "mask", QJsonValue::Null }, { "caption", "Go" } }));

    const QJsonObject both = ObjectNamed(run, "both")["control"].toObject();
    EXPECT_FALSE(both["visible"].toBool());
    EXPECT_EQ(both["caption"].toString(), "Both");
    EXPECT_EQ(both["picture"].toString(), "pics/face.png");

    const QJsonObject graphical = ObjectNamed(run, "4Object");
    EXPECT_EQ(graphical["record"].toObject()["name"].toString(), "4Object");
    // A graphical button keeps the 20 by 10 of the script, although its picture is 10 by 8, and
    // has no caption field. The shaped one below does the opposite and drops its WIDTH 300 for the
    // picture's 10.
    EXPECT_EQ(graphical["control"].toObject()["width"].toInt(), 20);
    EXPECT_EQ(graphical["control"].toObject()["height"].toInt(), 10);
    EXPECT_FALSE(graphical["control"].toObject().contains("caption"));

    // The shaped button takes its picture's size and is cut to its outline.
    const QJsonObject blob = ObjectNamed(run, "blob")["control"].toObject();
    EXPECT_EQ(blob["left"].toInt(), 50);
    EXPECT_EQ(blob["width"].toInt(), 10);
    EXPECT_EQ(blob["height"].toInt(), 8);
    EXPECT_EQ(blob["picture"].toString(), "skin.bmp");
    ASSERT_TRUE(blob["mask"].isObject());
    // The full picture is 10 * 8 = 80 pixels. An area strictly between 0 and 80 shows that
    // something was cut away and something left, without fixing the exact outline.
    EXPECT_GT(blob["mask"].toObject()["area"].toInt(), 0);
    EXPECT_LT(blob["mask"].toObject()["area"].toInt(), 80);

    // The text box is shown whatever its record's visible flag says.
    const QJsonObject query = ObjectNamed(run, "query");
    // The record keeps the script's values, visible false included, and fills in the default
    // position and the size of 200 by 20.
    EXPECT_EQ(query["record"].toObject(),
        (QJsonObject { { "name", "query" }, { "top", 0 }, { "left", 0 }, { "width", 200 }, { "height", 20 }, { "text", "abc" },
            { "visible", false }, { "changedScript", "" } }));
    EXPECT_TRUE(query["control"].toObject()["visible"].toBool());
    EXPECT_EQ(query["control"].toObject()["text"].toString(), "abc");
}

TEST(ZeltoolEvents, CloseEndsTheMoxletAndUnloadsItsWindows)
{
    MoxletFolder moxlet;
    moxlet.write("main.zel", "TITLE 'Closing'\r\n");
    // The action after close checks that a Moxlet which has already ended still lets the run
    // finish with exit code 0 and a full report.
    moxlet.write("events.txt", "wait 20\nclose\nwait 10\n");
    const ZeltoolRun run = RunState({ moxlet.launch("main.zel") }, { "--events", moxlet.path("events.txt") });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    EXPECT_TRUE(run.state["ended"].toBool());
    for (const char* name : { "frmMain", "frmStartUp", "frmLoading" }) {
        EXPECT_FALSE(run.window(name)["loaded"].toBool()) << name;
        EXPECT_FALSE(run.window(name)["visible"].toBool()) << name;
    }
}

TEST(ZeltoolEvents, SkipsCommentsAndReportsActionsItCannotApply)
{
    MoxletFolder moxlet;
    moxlet.write("main.zel", "TITLE 'Still running'\r\n");
    moxlet.write("events.txt",
        "# a comment\n"
        "\n"
        "click btnGo\n"
        "jump around\n"
        "wait soon\n"
        "wait 5\n");
    const ZeltoolRun run = RunState({ moxlet.launch("main.zel") }, { "--events", moxlet.path("events.txt") });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    EXPECT_FALSE(run.state["ended"].toBool());
    EXPECT_EQ(run.window("frmMain")["caption"].toString(), "Still running");
    // Qt may add warnings of its own; zeltool's reports carry its name.
    const QStringList reported = run.errors.split('\n').filter(QRegularExpression("^zeltool: "));
    // The exact count shows that the comment, the blank line and the valid wait are not reported;
    // it also has to hold before the list is indexed.
    ASSERT_EQ(reported.size(), 3) << run.errors.toStdString();
    EXPECT_TRUE(reported[0].contains("line 3") && reported[0].contains("btnGo")) << reported[0].toStdString();
    EXPECT_TRUE(reported[1].contains("line 4") && reported[1].contains("jump")) << reported[1].toStdString();
    EXPECT_TRUE(reported[2].contains("line 5") && reported[2].contains("wait")) << reported[2].toStdString();
}

// Zeltool's own reports on stderr, without what Qt may add.
QStringList ZeltoolReports(const ZeltoolRun& run) { return run.errors.split('\n').filter(QRegularExpression("^zeltool: ")); }

// A text button "go", an input box "query" and a browser-less window.
void WriteControlsMoxlet(const MoxletFolder& moxlet)
{
    // TOP 60 puts the input box below the button "go", which starts at 20 and has the default
    // height of 30, so the two do not overlap.
    moxlet.write("main.zel",
        "TITLE 'Before'\r\n"
        "OBJECT BUTTON\r\n NAME go\r\n CAPTION 'Go'\r\n LEFT 10\r\n TOP 20\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n NAME hidden\r\n CAPTION 'Hidden'\r\n VISIBLE FALSE\r\nENDOBJECT\r\n"
        "OBJECT INPUTBOX\r\n NAME query\r\n TEXT 'ab'\r\n TOP 60\r\nENDOBJECT\r\n");
}

TEST(ZeltoolEvents, TypingAndKeysFillTheInputBox)
{
    MoxletFolder moxlet;
    WriteControlsMoxlet(moxlet);
    // Starting from "ab", the typed words are appended with their space, 33 adds "!", 63 adds "?",
    // and 8 removes it again, which leaves "abHello World!". QUERY in capitals has to find the
    // object named query.
    moxlet.write("events.txt",
        "type QUERY Hello World\n"
        "key query 33\n"
        "key query 63\n"
        "# Backspace takes the question mark away again.\n"
        "key query 8\n");
    const ZeltoolRun run = RunState({ moxlet.launch("main.zel") }, { "--events", moxlet.path("events.txt") });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    EXPECT_EQ(ObjectNamed(run, "query")["control"].toObject()["text"].toString(), "abHello World!");
    EXPECT_TRUE(ZeltoolReports(run).isEmpty()) << run.errors.toStdString();
}

// Every action zeltool cannot apply as a user would is reported with its
// line and skipped; the actions after it still run.
TEST(ZeltoolEvents, ReportsAndSkipsActionsOnObjectsAUserCannotReach)
{
    // The second field is a piece of the expected report, enough to tell the reason without fixing
    // the whole wording.
    struct Case {
        const char* action;
        const char* reported;
    };
    // "navigate go" has two faults, since go is a button and the address is missing. The report is
    // expected to name the address, so a missing argument is told before the kind of the object
    // is.
    const std::vector<Case> cases {
        { "click nothing", "nothing" },
        { "move", "object name" },
        { "click hidden", "hidden" },
        { "type go abc", "input box" },
        { "key query Enter", "character code" },
        { "navigate query https://example.org/", "browser" },
        { "navigate go", "address" },
        { "formdown 5", "X Y" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        MoxletFolder moxlet;
        WriteControlsMoxlet(moxlet);
        // The second line is the proof that the run goes on: it turns "ab" into "abc", which it
        // could not do if the first action had stopped the events.
        moxlet.write("events.txt", QByteArray(c.action) + "\ntype query c\n");
        const ZeltoolRun run = RunState({ moxlet.launch("main.zel") }, { "--events", moxlet.path("events.txt") });
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

        const QStringList reported = ZeltoolReports(run);
        ASSERT_EQ(reported.size(), 1) << run.errors.toStdString();
        EXPECT_TRUE(reported[0].contains("line 1") && reported[0].contains(c.reported)) << reported[0].toStdString();
        EXPECT_EQ(ObjectNamed(run, "query")["control"].toObject()["text"].toString(), "abc");
        EXPECT_FALSE(run.state["ended"].toBool());
    }
}

// The button's scripts run from the user's pointer through frmMain's
// handlers; the caption tells which ran last.
TEST(ZeltoolEvents, PointerActionsRunTheButtonsScripts)
{
    struct Case {
        const char* events;
        const char* caption;
    };
    // The caption shows the last script alone. A click also presses the button, so "Clicked" at
    // the end means that the CLICK script came after the MOUSEDOWN one, and a separate down and up
    // must end the same way. The empty file is the control case: without a pointer no script runs.
    const std::vector<Case> cases {
        { "", "Before" },
        { "move go\n", "Hovered" },
        { "down go\n", "Pressed" },
        { "click go\n", "Clicked" },
        { "down go\nup go\n", "Clicked" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        MoxletFolder moxlet;
        moxlet.write("main.zel",
            "TITLE 'Before'\r\n"
            "OBJECT BUTTON\r\n NAME go\r\n CAPTION 'Go'\r\n"
            " EVENT MOUSEOVER\r\n  TITLE 'Hovered'\r\n ENDEVENT\r\n"
            " EVENT MOUSEDOWN\r\n  TITLE 'Pressed'\r\n ENDEVENT\r\n"
            " EVENT CLICK\r\n  TITLE 'Clicked'\r\n ENDEVENT\r\n"
            "ENDOBJECT\r\n");
        moxlet.write("events.txt", c.events);
        const ZeltoolRun run = RunState({ moxlet.launch("main.zel") }, { "--events", moxlet.path("events.txt") });
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

        EXPECT_EQ(run.window("frmMain")["caption"].toString(), QString(c.caption));
        EXPECT_TRUE(ZeltoolReports(run).isEmpty()) << run.errors.toStdString();
    }
}

// A picture file's bytes, all one colour.
QByteArray PlainPictureBytes(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

// Pressing on the bare window and moving drags it by the pointer's way,
// within the move restriction.
TEST(ZeltoolEvents, DraggingTheBareWindowMovesIt)
{
    // Left and top are where the window should stand after the drag; it starts at 100, 100 in each
    // case.
    struct Case {
        const char* restriction;
        int left;
        int top;
    };
    // The pointer goes from (10, 10) to (30, 25), a way of (20, 15), so the free window ends at
    // 120, 115. A restriction drops the part along the locked axis: HORIZONTALONLY keeps 100 + 20
    // = 120 but leaves top at 100.
    const std::vector<Case> cases {
        { "NONE", 120, 115 },
        { "NOMOVE", 100, 100 },
        { "HORIZONTALONLY", 120, 100 },
        { "VERTICALONLY", 100, 115 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restriction);
        MoxletFolder moxlet;
        moxlet.write("skin.bmp", PlainPictureBytes(200, 100));
        moxlet.write("main.zel",
            QByteArray("RESTRICTMOVE ") + c.restriction
                + "\r\nOBJECT FORM\r\n NAME main\r\n LEFT 100\r\n TOP 100\r\n BITMAP 'skin.bmp'\r\n "
                  "SETSHAPEBMP\r\nENDOBJECT\r\n");
        // The first move comes before the press and the last one after the release. Neither may
        // shift the window, so a drag that began too early or did not end would change the
        // expected position.
        moxlet.write("events.txt", "formmove 5 5\nformdown 10 10\nformmove 30 25\nformup 30 25\nformmove 50 50\n");
        const ZeltoolRun run = RunState({ moxlet.launch("main.zel") }, { "--events", moxlet.path("events.txt") });
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

        const QJsonObject mainWindow = run.window("frmMain");
        // 200 is the picture's width, which shows that the background was loaded and gave the
        // window its size.
        EXPECT_EQ(mainWindow["width"].toInt(), 200);
        EXPECT_EQ(mainWindow["left"].toInt(), c.left);
        EXPECT_EQ(mainWindow["top"].toInt(), c.top);
        EXPECT_TRUE(ZeltoolReports(run).isEmpty()) << run.errors.toStdString();
    }
}

TEST(ZeltoolShots, WritesTheMainWindowAndOnlyVisibleOtherWindows)
{
    MoxletFolder moxlet;
    moxlet.write("main.zel", "TITLE 'Shot'\r\n");
    QTemporaryDir shots;
    // Neither "new" nor "shots" exists yet, so the tool has to create the folders on the way to
    // its pictures.
    const QString folder = shots.path() + "/new/shots";
    const ZeltoolRun run = RunState({ moxlet.launch("main.zel") }, { "--shot", folder });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    // A QImage is null when the file is missing or cannot be decoded, so this checks for a
    // readable picture and not just for a file.
    EXPECT_FALSE(QImage(folder + "/frmMain.png").isNull());
    EXPECT_FALSE(QFileInfo::exists(folder + "/frmStartUp.png"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/frmLoading.png"));
}

TEST(ZeltoolUsage, OwnFailuresExitNonZeroWithoutJson)
{
    QTemporaryDir scratch;
    // In turn: no command, an unknown command, an option without its value twice, an events file
    // that does not exist, and a folder given in place of an events file.
    const std::vector<QStringList> cases {
        {},
        { "stat" },
        { "state", "--events" },
        { "state", "--shot" },
        { "state", "--events", scratch.path() + "/no-such-events.txt", "launch.txt" },
        { "state", "--events", scratch.path(), "launch.txt" },
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ZeltoolRun run = RunZeltool(arguments);
        // A crash or a timeout leaves -1 and so does not count as the orderly failure wanted here.
        EXPECT_GT(run.exitCode, 0);
        EXPECT_TRUE(run.state.isEmpty());
        EXPECT_FALSE(run.errors.isEmpty());
    }
}

// A 60 x 40 PNG: transparent but for an opaque block from (10, 10) to
// (49, 29) inside a half-transparent band of alpha 150 from (5, 5).
QByteArray AlphaSkinBytes()
{
    // The format needs an alpha channel, and a new QImage starts with undefined pixels, so it is
    // filled before the block is drawn.
    QImage picture(60, 40, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 5; y < 35; ++y) {
        for (int x = 5; x < 55; ++x) {
            // The block is 40 by 20 pixels. The loops around it run over 50 by 30, and what lies
            // outside the block becomes the band of alpha 150.
            const bool face = x >= 10 && x < 50 && y >= 10 && y < 30;
            picture.setPixel(x, y, face ? qRgba(200, 40, 40, 255) : qRgba(0, 0, 0, 150));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saved as PNG because the format keeps the alpha values that the test depends on.
    picture.save(&buffer, "PNG");
    return bytes;
}

// The alpha window pair as zeltool reports it: the cursors, a drag by the
// PNG through the hook, and a restore after MINIMIZE.
TEST(ZeltoolEvents, AnAlphaBackgroundDragsAndRestoresThroughTheSystem)
{
    MoxletFolder moxlet;
    moxlet.write("skin.png", AlphaSkinBytes());
    // Deliberately no cursor, so that SETTEXTBUTTONCURSOR below fails to load it.
    moxlet.write("cursor.cur", "not a cursor file");
    // The button covers x 12 to 41 and y 12 to 23, which lies wholly on the opaque block of the
    // picture.
    moxlet.write("main.zel",
        "SHOWINTASKBAR FALSE\r\nSETFORMCURSOR ZEL.MPHand\r\nSETINPUTBOXCURSOR 32513\r\nSETTEXTBUTTONCURSOR 'cursor.cur'\r\n"
        "OBJECT FORM\r\n NAME main\r\n LEFT 100\r\n TOP 50\r\n ALPHABLENDBITMAP 'skin.png'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n NAME small\r\n CAPTION 'Min'\r\n LEFT 12\r\n TOP 12\r\n WIDTH 30\r\n HEIGHT 12\r\n"
        " EVENT CLICK\r\n  MINIMIZE\r\n ENDEVENT\r\nENDOBJECT\r\n");
    // The window follows the pointer, so positions are relative to where it has got to. The first
    // move shifts it by 30 - 20 and 25 - 20, from 100, 50 to 110, 55; the second by 33 - 20 and 27
    // - 20, to 123, 62. The release repeats the last numbers although the window has moved since,
    // and must not shift it further.
    moxlet.write(
        "events.txt", "startupdown 20 20\nstartupmove 30 25\nstartupmove 33 27\nstartupup 33 27\nclick small\nrestore\n");
    const ZeltoolRun run = RunState({ moxlet.launch("main.zel") }, { "--events", moxlet.path("events.txt") });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(ZeltoolReports(run).isEmpty()) << run.errors.toStdString();

    const QJsonObject windows = run.state["windows"].toObject();
    const QJsonObject main = windows["frmMain"].toObject();
    const QJsonObject startUp = windows["frmStartUp"].toObject();
    EXPECT_EQ(run.state["settings"].toObject()["backgroundMode"].toInt(), 2);
    // Each position is a pixel of the window where it stands at that moment:
    // the pointer went (10, 5) and then (13, 7) across the screen.
    EXPECT_EQ(main["left"].toInt(), 123);
    EXPECT_EQ(main["top"].toInt(), 62);
    // The start-up window has to land on the same spot as the main one: the pair moves together.
    EXPECT_EQ(startUp["left"].toInt(), 123);
    EXPECT_EQ(startUp["top"].toInt(), 62);
    // One pixel more than the picture's 60 by 40 in each direction.
    EXPECT_EQ(startUp["width"].toInt(), 61);
    EXPECT_EQ(startUp["height"].toInt(), 41);
    // Uncomposited: the PNG's pixels of alpha 128 or more.
    EXPECT_EQ(startUp["mask"].toObject()["area"].toInt(), 50 * 30);
    // The restore applied SHOWINTASKBAR FALSE again after MINIMIZE gave the
    // window a taskbar button.
    EXPECT_FALSE(main["minimized"].toBool());
    EXPECT_FALSE(main["taskbar"].toBool());

    // SETFORMCURSOR reaches all three windows, and the name ZEL.MPHand is reported by its number,
    // as text.
    for (const char* window : { "frmMain", "frmStartUp", "frmLoading" })
        EXPECT_EQ(windows[window].toObject()["cursor"].toString(), "32649") << window;
    const QJsonObject cursors = run.state["settings"].toObject()["cursors"].toObject();
    EXPECT_EQ(cursors["form"].toString(), "32649");
    EXPECT_EQ(cursors["inputBoxes"].toString(), "32513");
    // A file that is no cursor changes nothing.
    EXPECT_EQ(cursors["textButtons"].toString(), "default");
    // No directive names this group, so it shows what an untouched one looks like.
    EXPECT_EQ(cursors["graphButtons"].toString(), "default");
}

} // namespace

// A browser shows its page under the name the file system knows, and reports
// the page's script errors only when the script asked for them.
TEST(ZeltoolBrowser, ShowsItsPageAndReportsScriptErrorsOnlyWhenAskedTo)
{
    for (const bool jsErrors : { true, false }) {
        SCOPED_TRACE(jsErrors ? "JSERRORS TRUE" : "silent");
        MoxletFolder moxlet;
        // Calling a function that does not exist raises a script error while the page loads,
        // without any action by the user.
        moxlet.write("page.html", "<html><body><script>undefinedFunction();</script></body></html>");
        // The script writes PAGE.HTML while the file on disk is page.html, so the page has to be
        // found regardless of case.
        moxlet.write("main.zel",
            QByteArray("OBJECT BROWSER\r\nNAME view\r\nLOCATION 'PAGE.HTML'\r\nWIDTH 120\r\nHEIGHT 80\r\nJSERRORS ")
                + (jsErrors ? "TRUE" : "FALSE") + "\r\nENDOBJECT\r\n");
        // Loading goes on in the background. The wait gives the page time to load and run its
        // script before the state is reported.
        moxlet.write("events.txt", "wait 8000\n");
        const ZeltoolRun run = RunState({ moxlet.launch("main.zel") }, { "--events", moxlet.path("events.txt") });
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

        // The path starts with a slash of its own, so the address gets three in a row.
        EXPECT_EQ(ObjectNamed(run, "view")["control"].toObject()["url"].toString(), "file://" + moxlet.path("page.html"));
        const QJsonArray messages = run.state["messages"].toArray();
        // Without JSERRORS the same error must leave no message. The count is asserted because
        // messages[0] is read next.
        ASSERT_EQ(messages.size(), jsErrors ? 1 : 0) << Pretty(run.state).toStdString();
        if (jsErrors) {
            EXPECT_EQ(messages[0].toObject()["title"].toString(), "Script Error");
            EXPECT_TRUE(messages[0].toObject()["text"].toString().contains("undefinedFunction"));
        }
    }
}

// A link the page follows takes the browser to its address.
TEST(ZeltoolBrowser, NavigateFollowsALinkInThePage)
{
    MoxletFolder moxlet;
    moxlet.write("page.html", "<html><body>first</body></html>");
    moxlet.write("other.html", "<html><body>second</body></html>");
    moxlet.write("main.zel", "OBJECT BROWSER\r\nNAME view\r\nLOCATION 'page.html'\r\nWIDTH 120\r\nHEIGHT 80\r\nENDOBJECT\r\n");
    const QByteArray target = "file://" + moxlet.path("other.html").toUtf8();
    // The first wait lets page.html finish loading before the browser is sent on, and the second
    // lets other.html arrive before the state is taken. VIEW in capitals addresses the object
    // named view.
    moxlet.write("events.txt", "wait 5000\nnavigate VIEW " + target + "\nwait 5000\n");
    const ZeltoolRun run = RunState({ moxlet.launch("main.zel") }, { "--events", moxlet.path("events.txt") });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    // The bytes written to the events file are turned back into text, so the reported address must
    // equal the one asked for.
    EXPECT_EQ(ObjectNamed(run, "view")["control"].toObject()["url"].toString(), QString::fromUtf8(target));
    EXPECT_TRUE(run.errors.split('\n').filter(QRegularExpression("^zeltool: ")).isEmpty()) << run.errors.toStdString();
}
