/*
 * Runs short scripts through the interpreter and checks what they did to the host: captions, cache
 * level, buttons, diagnostics and message boxes. Where a script or line should have no effect, a
 * settings snapshot taken before the run is compared with one taken after it. The tests built on
 * the second fixture run no script; they fill a ParseState by hand and pass it to ApplyFormBitmap,
 * which decides whether the start-up window gives way to a plain background picture.
 */
#include "InterpreterFixture.h"

#include "host/interpreter/ParseState_p.h"
#include "host/window/LoadingWindow.h"

namespace {

TEST_F(InterpreterTest, TextsWithoutStatementsChangeNothing)
{
    const QString texts[] = {
        "",
        "\r\n\n\r",
        "# a comment\n   # an indented one\n\t#after a tab\r\n",
        "   \n\t\t\n \t \r\n",
        "FOO BAR\nzork 'x'\n.\n",
    };
    // Both captions get a known text first, so a run that cleared or replaced one would show up
    // against the snapshot.
    m_host.frmMain->setCaption("before");
    m_host.frmStartUp->setCaption("before");
    const HostSettings before = settings();
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        run(text);
        EXPECT_EQ(settings(), before);
    }
    EXPECT_TRUE(m_host.diagnostics.empty());
    EXPECT_EQ(m_host.pictures.count(), 0);
    EXPECT_TRUE(m_messages.messages().empty());
}

// Keywords compare upper-cased; tabs, indentation, CR LF and comments do not
// disturb a statement.
TEST_F(InterpreterTest, StatementsAreFoundWhateverTheirSpelling)
{
    struct Case {
        QString script;
        QString caption;
        int32_t cacheLevel;
    };
    const Case cases[] = {
        { "TITLE 'a'\nCACHELEVEL 3", "a", 3 },
        { "title 'b'\ncacheLevel 4", "b", 4 },
        { "TITLE\t'c'\r\nCACHELEVEL\t5\r\n", "c", 5 },
        { "   TITLE 'd'   \n\t CACHELEVEL 6 # six", "d", 6 },
        { "TITLE='e'\rCACHELEVEL=7\r", "e", 7 },
        { "\n\nTITLE    'f'\n\n\nCACHELEVEL    8\n", "f", 8 },
    };
    // The cases share one host, and each has its own caption and level. A statement that was
    // missed would leave the previous case's values in place and fail the comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        run(c.script);
        EXPECT_EQ(m_host.frmMain->caption(), c.caption);
        EXPECT_EQ(m_host.cacheLevel, c.cacheLevel);
    }
    EXPECT_TRUE(m_host.diagnostics.empty());
}

TEST_F(InterpreterTest, DirectivesInsideObjectBlocksAreCarriedOut)
{
    run("OBJECT BUTTON\n"
        "  NAME okButton\n"
        "  TITLE 'inside'\n"
        "  CACHELEVEL 2\n"
        "ENDOBJECT\n"
        "OBJECT WINDOW\n"
        "  RESTRICTMOVE NOMOVE\n"
        "ENDOBJECT\n");
    // A TITLE inside a button block still sets the captions of both windows; the button's own
    // caption stays empty.
    EXPECT_EQ(m_host.frmMain->caption(), "inside");
    EXPECT_EQ(m_host.frmStartUp->caption(), "inside");
    EXPECT_EQ(m_host.cacheLevel, 2);
    EXPECT_EQ(m_host.moveRestriction, 1);
    ASSERT_EQ(m_host.buttonCount(), 1);
    // The first button sits at index 1, although the count is 1.
    EXPECT_EQ(m_host.buttons[1].name, "okButton");
    EXPECT_EQ(m_host.buttons[1].caption, "");
}

// A line that fails is reported with its text and abandoned: nothing it
// would have changed is changed, no message box appears, and the next line
// still runs.
TEST_F(InterpreterTest, FailingLinesAreReportedAndTheScriptGoesOn)
{
    writeFile("notapicture.png", "this is text, not a picture");
    // 99999999999 does not fit a 32-bit integer, whose largest value is 2147483647. 16777216 is
    // one past 16777215, the largest 24-bit colour, and -1 lies below the range. Of the two
    // pictures, one exists but cannot be decoded and the other does not exist.
    const QString failing[] = {
        "CACHELEVEL 99999999999",
        "SETMASKCOLOR 16777216",
        "SETMASKCOLOR -1",
        "SETMASKCOLOR 99999999999",
        "ALWAYSONTOP 99999999999",
        "SHOWINTASKBAR 99999999999",
        "TITLE 99999999999",
        "SETINPUTBOXCURSOR 99999999999",
        "PRELOAD IMAGE 'notapicture.png'",
        "PRELOAD IMAGE 'missing.png'",
    };
    for (const QString& line : failing) {
        SCOPED_TRACE(line.toStdString());
        // Cleared for each row, so that the count of exactly one below covers this row's failure
        // alone.
        m_host.diagnostics.clear();
        m_host.frmMain->setCaption("before");
        m_host.frmStartUp->setCaption("before");
        const HostSettings before = settings();

        run(line + "\nTITLE 'next'");

        ASSERT_EQ(m_host.diagnostics.size(), 1u);
        EXPECT_EQ(m_host.diagnostics[0].line, line);
        EXPECT_FALSE(m_host.diagnostics[0].message.isEmpty());
        // The expectation starts from the snapshot and differs in the two captions alone, which
        // the second line sets. Any other difference would come from the failing line.
        HostSettings expected = before;
        expected.mainCaption = expected.startUpCaption = "next";
        EXPECT_EQ(settings(), expected);
        EXPECT_FALSE(m_host.frmLoading->isVisible());
    }
    EXPECT_TRUE(m_messages.messages().empty());
}

// Starts each test with the start-up window visible and background mode 1, so that both a change
// (hidden, mode 0) and the absence of one can be observed.
class FinalStepTest : public InterpreterTest {
protected:
    void SetUp() override
    {
        writePicture("back.png");
        m_host.frmStartUp->show();
        m_host.backgroundMode = 1;
    }
};

TEST_F(FinalStepTest, AnUnshapedFormBitmapBecomesThePlainBackground)
{
    ParseState state { QString() };
    state.formBitmap = "back.png";
    ApplyFormBitmap(m_host, state);

    EXPECT_FALSE(m_host.frmStartUp->isVisible());
    EXPECT_EQ(m_host.frmMain->picture().size(), QSize(4, 3));
    EXPECT_EQ(m_host.frmMain->picture().pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(m_host.backgroundMode, 0);
}

TEST_F(FinalStepTest, LeavesTheWindowsAloneWhenShapedOrWithoutBitmap)
{
    struct Case {
        QString formBitmap;
        bool shapeApplied;
    };
    // Each row blocks the step for one reason: the first has a loadable picture but a shape, the
    // second has no shape but also no picture name.
    const Case cases[] = { { "back.png", true }, { "", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formBitmap.toStdString());
        ParseState state { QString() };
        state.formBitmap = c.formBitmap;
        state.shapeApplied = c.shapeApplied;
        ApplyFormBitmap(m_host, state);

        EXPECT_TRUE(m_host.frmStartUp->isVisible());
        EXPECT_TRUE(m_host.frmMain->picture().isNull());
        EXPECT_EQ(m_host.backgroundMode, 1);
    }
}

TEST_F(FinalStepTest, AFormBitmapThatFailsIsReportedAndChangesNothing)
{
    ParseState state { QString() };
    state.formBitmap = "missing.png";
    ApplyFormBitmap(m_host, state);

    ASSERT_EQ(m_host.diagnostics.size(), 1u);
    // No script line is involved here, so the diagnostic carries the bitmap's name as its line.
    EXPECT_EQ(m_host.diagnostics[0].line, "missing.png");
    EXPECT_TRUE(m_host.frmStartUp->isVisible());
    EXPECT_TRUE(m_host.frmMain->picture().isNull());
    EXPECT_EQ(m_host.backgroundMode, 1);
}

} // namespace
