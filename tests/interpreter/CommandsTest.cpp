#include "tests/interpreter/InterpreterFixture.h"

#include "host/window/Shutdown.h"
#include "platform/Controls.h"
#include "platform/RunningHosts.h"
#include "platform/Taskbar.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QSize>
#include <functional>
#include <vector>

namespace {

using CommandsTest = InterpreterTest;

// EXIT closes the Moxlet at once; the lines after it still run but must not
// bring back a window, which would also keep the ended host alive.
TEST_F(CommandsTest, ExitClosesTheWindowsAndLaterLinesCannotReopenThem)
{
    writePicture("a.png");
    m_host.frmMain->show();
    // Gives EXIT a second form to unload; with frmMain alone, AllFormsUnloaded would say nothing
    // about this one.
    m_host.frmStartUp->load();
    run("TITLE 'before'\n"
        "PRELOAD IMAGE 'a.png'\n"
        "EXIT\n"
        "TITLE 'after'\n"
        "SHOWINTASKBAR FALSE\n"
        "PRELOAD IMAGE 'a.png'\n");
    // The new caption shows that the lines after EXIT did run, so the closed windows below are not
    // just the result of a script that stopped.
    EXPECT_EQ(m_host.frmMain->caption(), "after");
    EXPECT_FALSE(m_host.frmMain->isVisible());
    EXPECT_FALSE(m_host.frmLoading->isVisible());
    EXPECT_TRUE(AllFormsUnloaded(m_host));
    EXPECT_FALSE(m_host.showInTaskbar);
    EXPECT_TRUE(m_host.diagnostics.empty());
}

} // namespace

namespace {

// Scripts give form positions in pixels while left() and top() are in twips: main.LEFT 10 is read
// back as 10 * 15 = 150.
constexpr int TwipsPerPixel = 15;
// Needed for positions with a trailing minus, which count from the right edge: 100- gives (1024 -
// 100) * 15 = 13860 twips.
constexpr int ScreenWidth = 1024;

// A picture of its own size, so that a test can tell which file a control
// shows.
void WriteSizedPicture(const QTemporaryDir& folder, const QString& name, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    // ASSERT_TRUE returns from the function it stands in and cannot be used in a constructor, so
    // the check sits in this helper. After a failed save the fixture's constructor still goes on.
    ASSERT_TRUE(picture.save(folder.filePath(name), "PNG"));
}

// One object of every kind a command can address without the browser
// engine, made by real OBJECT blocks on a shown frmMain.
class ObjectCommandsTest : public InterpreterTest {
protected:
    ObjectCommandsTest()
    {
        WriteSizedPicture(m_folder, "a.png", 4, 3);
        WriteSizedPicture(m_folder, "b.png", 9, 7);
        m_host.frmMain->show();
        // Controls are numbered from 1 within their kind, button records from 1 over all button
        // kinds. So pic is grfButton[1] but buttons[2], shape is shpButton[1] but buttons[3], and
        // tgr is tgrButton[1] but buttons[4]. A block put between these shifts the record numbers
        // the tests use.
        run("OBJECT BUTTON\nNAME okButton\nCAPTION 'ok'\nENDOBJECT\n"
            "OBJECT BUTTON\nNAME pic\nTYPE GRAPHICAL\nBITMAP 'a.png'\nENDOBJECT\n"
            "OBJECT BUTTON\nNAME shape\nTYPE SHAPED\nBITMAP 'a.png'\nENDOBJECT\n"
            "OBJECT BUTTON\nNAME tgr\nTYPE TEXT\nCAPTION 'both'\nBITMAP 'a.png'\nENDOBJECT\n"
            "OBJECT INPUTBOX\nNAME myInput\nTEXT 'start'\nENDOBJECT\n"
            "OBJECT FORM\nNAME main\nENDOBJECT\n");
    }
};

struct CommandRow {
    const char* name;
    const char* script;
    std::function<void(const Host&)> check;
};

// The controls as the OBJECT blocks left them, except what the row changes.
TEST_F(ObjectCommandsTest, CommandsActOnTheControlOfTheirKind)
{
    ASSERT_TRUE(m_host.diagnostics.empty());
    const std::vector<CommandRow> rows = {
        { "hide with a full stop", "okButton.HIDE",
            [](const Host& h) {
                EXPECT_FALSE(h.txtButton[1]->isVisible());
                EXPECT_TRUE(h.buttons[1].visible);
            } },
        { "name and member in any case", "OKBUTTON.hide", [](const Host& h) { EXPECT_FALSE(h.txtButton[1]->isVisible()); } },
        { "blank as separator", "okButton HIDE", [](const Host& h) { EXPECT_FALSE(h.txtButton[1]->isVisible()); } },
        { "show after hide", "okButton.HIDE\nokButton.SHOW", [](const Host& h) { EXPECT_TRUE(h.txtButton[1]->isVisible()); } },
        { "text button has no picture", "okButton.BITMAP 'b.png'",
            [](const Host& h) {
                EXPECT_TRUE(h.txtButton[1]->pictureLocation().isEmpty());
                EXPECT_TRUE(h.buttons[1].bitmap.isEmpty());
            } },
        { "graphical button re-pictured", "pic.BITMAP 'b.png'",
            [](const Host& h) {
                EXPECT_EQ(h.grfButton[1]->pictureLocation(), "b.png");
                EXPECT_EQ(h.grfButton[1]->picture().size(), QSize(9, 7));
                EXPECT_EQ(h.buttons[2].bitmap.text(), "b.png");
            } },
        { "shaped button takes the new picture's size", "shape.BITMAP 'b.png'",
            [](const Host& h) {
                EXPECT_EQ(h.shpButton[1]->width(), 9);
                EXPECT_EQ(h.shpButton[1]->height(), 7);
                EXPECT_EQ(h.buttons[3].bitmap.text(), "b.png");
            } },
        { "shaped button hidden, record kept", "shape.HIDE",
            [](const Host& h) {
                EXPECT_FALSE(h.shpButton[1]->isVisible());
                EXPECT_TRUE(h.buttons[3].visible);
            } },
        { "text and picture button hides", "tgr.HIDE", [](const Host& h) { EXPECT_FALSE(h.tgrButton[1]->isVisible()); } },
        { "text and picture button keeps its picture", "tgr.BITMAP 'b.png'",
            [](const Host& h) {
                EXPECT_EQ(h.tgrButton[1]->pictureLocation(), "a.png");
                EXPECT_EQ(h.buttons[4].bitmap.text(), "a.png");
            } },
        { "input box text reaches the record at once", "myInput.TEXT 'abc'",
            [](const Host& h) {
                EXPECT_EQ(h.inputBox[1]->text(), "abc");
                EXPECT_EQ(h.inputBoxes[1].text, "abc");
            } },
        { "input box text is a string value", "myInput.TEXT UC('ab')",
            [](const Host& h) { EXPECT_EQ(h.inputBox[1]->text(), "AB"); } },
        { "input box hides", "myInput.HIDE",
            [](const Host& h) {
                EXPECT_FALSE(h.inputBox[1]->isVisible());
                EXPECT_TRUE(h.inputBoxes[1].visible);
            } },
        { "form moves in pixels", "main.LEFT 10\nmain.TOP 20",
            [](const Host& h) {
                EXPECT_EQ(h.frmMain->left(), 10 * TwipsPerPixel);
                EXPECT_EQ(h.frmMain->top(), 20 * TwipsPerPixel);
            } },
        { "form left from the right edge", "MAIN.left 100-",
            [](const Host& h) { EXPECT_EQ(h.frmMain->left(), (ScreenWidth - 100) * TwipsPerPixel); } },
        { "form bitmap becomes the plain background", "main.BITMAP 'b.png'",
            [](const Host& h) {
                EXPECT_EQ(h.frmMain->picture().size(), QSize(9, 7));
                EXPECT_EQ(h.backgroundMode, 0);
            } },
        { "unknown member", "okButton.FLY 3", [](const Host& h) { EXPECT_TRUE(h.txtButton[1]->isVisible()); } },
        { "unknown object", "nobody.HIDE\nnobody.SHOW", [](const Host& h) { EXPECT_TRUE(h.txtButton[1]->isVisible()); } },
        { "inside a valid block it is a property line", "OBJECT BUTTON\nokButton.HIDE\nENDOBJECT",
            [](const Host& h) { EXPECT_TRUE(h.txtButton[1]->isVisible()); } },
        { "inside an invalid block it is a command", "OBJECT THING\nokButton.HIDE",
            [](const Host& h) { EXPECT_FALSE(h.txtButton[1]->isVisible()); } },
    };
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.name);
        run("okButton.SHOW\npic.BITMAP 'a.png'\nshape.BITMAP 'a.png'\nshape.SHOW\ntgr.SHOW\nmyInput.TEXT 'start'\nmyInput.SHOW");
        run(row.script);
        row.check(m_host);
        EXPECT_TRUE(m_host.diagnostics.empty());
        m_host.diagnostics.clear();
    }
}

// A picture that cannot be had abandons the line and leaves button and
// record as they were; the script goes on.
TEST_F(ObjectCommandsTest, AMissingPictureLeavesTheButtonAndGoesOn)
{
    run("pic.BITMAP 'missing.png'\nTITLE 'went on'");
    EXPECT_EQ(m_host.grfButton[1]->pictureLocation(), "a.png");
    EXPECT_EQ(m_host.buttons[2].bitmap.text(), "a.png");
    EXPECT_EQ(m_host.frmMain->caption(), "went on");
    EXPECT_EQ(m_host.diagnostics.size(), 1u);
}

// Names are matched without regard to case, so twin, TWIN and Twin are the same name and the
// object made first answers.
TEST_F(ObjectCommandsTest, ACommandReachesTheFirstOfTwoObjectsAlike)
{
    run("OBJECT BUTTON\nNAME twin\nENDOBJECT\nOBJECT BUTTON\nNAME TWIN\nENDOBJECT\nTwin.HIDE");
    // okButton from the fixture is txtButton[1], so the twins are 2 and 3; the count guards these
    // two indexes.
    ASSERT_EQ(m_host.txtButtonCount(), 3);
    EXPECT_FALSE(m_host.txtButton[2]->isVisible());
    EXPECT_TRUE(m_host.txtButton[3]->isVisible());
}

// EXIT in the middle: the later lines run, on windows that stay closed.
TEST_F(ObjectCommandsTest, LinesAfterExitRunWithoutReopeningTheWindows)
{
    run("EXIT\nokButton.HIDE\nmain.LEFT 10\nMINIMIZE\nTITLE 'after'");
    EXPECT_FALSE(m_host.txtButton[1]->isVisible());
    // The closed form still stores its position, 150 twips, and does so without being loaded
    // again.
    EXPECT_EQ(m_host.frmMain->left(), 10 * TwipsPerPixel);
    EXPECT_EQ(m_host.frmMain->caption(), "after");
    EXPECT_FALSE(m_host.frmMain->isVisible());
    EXPECT_TRUE(AllFormsUnloaded(m_host));
    EXPECT_TRUE(m_host.diagnostics.empty());
}

// A minimised window needs a taskbar button whatever SHOWINTASKBAR said;
// the setting itself stays.
TEST_F(CommandsTest, MinimizeGivesTheWindowATaskbarButtonAndKeepsTheSetting)
{
    for (const bool showInTaskbar : { false, true }) {
        SCOPED_TRACE(showInTaskbar);
        m_host.frmMain->show();
        run(showInTaskbar ? "SHOWINTASKBAR TRUE" : "SHOWINTASKBAR FALSE");
        // Without this the false round would show nothing: a button already there before the
        // command would look like one that minimize gave.
        ASSERT_EQ(HasTaskbarButton(*m_host.frmMain), showInTaskbar);
        run("minimize");
        EXPECT_TRUE(m_host.frmMain->isMinimized());
        EXPECT_TRUE(HasTaskbarButton(*m_host.frmMain));
        EXPECT_EQ(m_host.showInTaskbar, showInTaskbar);
    }
}

struct NewRow {
    const char* line;
    // The arguments after the document path and the position options
    // NEW writes itself.
    QStringList options;
};

TEST_F(CommandsTest, NewStartsAHostWithThePathThePositionAndOnlyPositionOptions)
{
    m_host.frmMain->setLeft(40 * TwipsPerPixel);
    m_host.frmMain->setTop(30 * TwipsPerPixel);
    const QString child = '"' + m_host.baseFolder + "child.zel\"";
    const std::vector<NewRow> rows = {
        { "NEW 'child.zel'", {} },
        { "NEW 'child.zel' -relative -x:10 -y:20", { "-relative", "-x:10", "-y:20" } },
        { "new \"child.zel\" -RELATIVE -X:5 -noMove -ox:1 -oy:2", { "-RELATIVE", "-X:5", "-noMove", "-ox:1", "-oy:2" } },
        { "NEW 'child.zel' -postinstall", {} },
        // A page cannot make the new host restart on changes to its files.
        { "NEW 'child.zel' -reload -x:2", { "-x:2" } },
        { "NEW 'child.zel' -PreUninstall -x:3 -POSTINSTALLNOW", { "-x:3" } },
        { "NEW 'child.zel' -verbose -y:4", { "-y:4" } },
        // A second document would replace the first in the new host.
        { "NEW 'child.zel' other.zel -x:1", { "-x:1" } },
        // The closing quote begins the rest and goes no further.
        { "NEW  'child.zel' -nomove", { "-nomove" } },
    };
    for (const NewRow& row : rows) {
        SCOPED_TRACE(row.line);
        const size_t before = m_processes.starts().size();
        run(row.line);
        ASSERT_EQ(m_processes.starts().size(), before + 1);
        const RecordingProcessStarter::Start& start = m_processes.starts().back();
        EXPECT_EQ(start.program, m_host.hostProgramPath);
        EXPECT_EQ(start.arguments, QStringList({ child, "-ox:40", "-oy:30" }) + row.options);
    }
    EXPECT_TRUE(m_host.diagnostics.empty());
}

TEST_F(CommandsTest, NewTakesARemoteLocationAsWritten)
{
    run("NEW 'http://example.org/m.zel'");
    ASSERT_EQ(m_processes.starts().size(), 1u);
    // Quoted like a local path, but without the base folder in front.
    EXPECT_EQ(m_processes.starts().front().arguments.front(), "\"http://example.org/m.zel\"");
}

// The new host would split these paths into options of their own.
TEST_F(CommandsTest, NewRefusesAPathTheNewHostWouldSplit)
{
    for (const char* line :
        { "NEW 'a -postinstall.zel'", "NEW 'a\" -x:1.zel'", "NEW 'a\"b.zel'", "NEW 'x.zel\" -preuninstall'" }) {
        SCOPED_TRACE(line);
        // Each refused line adds one diagnostic, so the count has to start from zero.
        m_host.diagnostics.clear();
        run(line);
        EXPECT_TRUE(m_processes.starts().empty());
        EXPECT_EQ(m_host.diagnostics.size(), 1u);
    }
    // The name alone would be accepted, as the rows of the test before last show; the option-like
    // text in the base folder is what gets it refused, so the completed path is what is judged.
    m_host.baseFolder = m_folder.path() + "/my -postinstall/";
    run("NEW 'child.zel'");
    EXPECT_TRUE(m_processes.starts().empty());
}

// Runs events until the condition holds; false when the wait ran out.
template <typename Condition> bool WaitFor(Condition condition)
{
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // Asked once more, so that a condition met during the last pass counts although the deadline
    // has passed.
    return condition();
}

// On the real browser engine: the history and loading members fail with an
// empty history and the script goes on; silent mode follows the command's
// flag itself, the opposite of the block's property.
TEST_F(CommandsTest, BrowserCommandsSteerTheBrowserAndIgnoreFailedNavigation)
{
    writeFile("a.html", "<html><body>a</body></html>");
    writeFile("b.html", "<html><body>b</body></html>");
    m_host.frmMain->show();
    run("OBJECT BROWSER\nNAME web\nLOCATION 'a.html'\nWIDTH 200\nHEIGHT 100\nJSERRORS TRUE\nENDOBJECT");
    // Stops before Browser[1] is dereferenced. front() is evaluated only when the assertion fails,
    // and then there is a diagnostic to read.
    ASSERT_TRUE(m_host.diagnostics.empty()) << m_host.diagnostics.front().message.toStdString();
    BrowserControl& browser = *m_host.Browser[1];
    // Both references are used across the runs below, none of which creates an object. A block
    // added there might move the records.
    const BrowserRecord& record = m_host.browsers[1];
    EXPECT_FALSE(browser.Silent());

    run("web.BACK\nweb.FORWARD\nweb.REFRESH\nweb.STOP\nTITLE 'went on'");
    EXPECT_EQ(m_host.frmMain->caption(), "went on");

    // The flags alternate from the false that the block left: true, false, true. Each row thus has
    // to change the value and cannot pass on what the row before it set.
    const struct {
        const char* command;
        bool silent;
    } jsErrorRows[] = { { "WEB.jserrors TRUE", true }, { "web.JSERRORS FALSE", false }, { "web JSERRORS true", true } };
    for (const auto& row : jsErrorRows) {
        SCOPED_TRACE(row.command);
        run(row.command);
        EXPECT_EQ(browser.Silent(), row.silent);
        // Unlike HIDE, this command writes the record as well as the control.
        EXPECT_EQ(record.jsErrors, row.silent);
    }

    run("web.HIDE");
    EXPECT_FALSE(browser.isVisible());
    EXPECT_TRUE(record.visible);
    run("web.SHOW");
    EXPECT_TRUE(browser.isVisible());

    run("web.LOCATION 'b.html'");
    // The record has the completed path as soon as the line has run, while the browser navigates
    // in its own time and has to be waited for. Only the end of its address is compared, since it
    // reports a URL and not a path.
    EXPECT_EQ(record.location, m_host.baseFolder + "b.html");
    EXPECT_TRUE(WaitFor([&] { return browser.LocationURL().endsWith("b.html"); })) << browser.LocationURL().toStdString();
    // Reaches back over the runs since the block, so the failed BACK and FORWARD must not have
    // left a diagnostic either.
    EXPECT_TRUE(m_host.diagnostics.empty());
}

} // namespace

// A Moxlet that opens itself twice would double the hosts without end: past
// 64 running hosts of the user NEW starts nothing and says so.
TEST_F(CommandsTest, NewStartsNoHostPastTheRunningHostLimit)
{
    std::vector<std::unique_ptr<HostRegistration>> others;
    // Starts at 1 to stay one below the limit: with 64 this makes 63 registrations, and the NEW
    // that follows is still allowed. A registration counts as a running host for as long as its
    // object lives.
    for (int n = 1; n < m_host.maxRunningHosts; ++n)
        others.push_back(HostRegistration::Register());
    run("NEW 'child.zel'");
    EXPECT_EQ(m_processes.starts().size(), 1u);
    EXPECT_TRUE(m_host.diagnostics.empty());

    // The 64th registration reaches the limit, so the number of starts stays at one. The start
    // before it was only recorded and added no host to the count.
    others.push_back(HostRegistration::Register());
    run("NEW 'child.zel'");
    EXPECT_EQ(m_processes.starts().size(), 1u);
    ASSERT_EQ(m_host.diagnostics.size(), 1u);
    EXPECT_EQ(m_host.diagnostics[0].line, "NEW 'child.zel'");

    // Destroying one registration gives its place back, and NEW counts afresh each time, so the
    // same line works again.
    others.pop_back();
    run("NEW 'child.zel'");
    EXPECT_EQ(m_processes.starts().size(), 2u);
}
