#include "InterpreterFixture.h"

#include "host/window/LoadingWindow.h"
#include "platform/Taskbar.h"

namespace {

// The state is not reset between rows. From the second row on, each expects the opposite of the
// one above, so a directive that did nothing would be caught.
TEST_F(InterpreterTest, AlwaysOnTopMovesBothWindowsInAndOutOfTheTopmostBand)
{
    struct Case {
        QString script;
        bool topmost;
    };
    const Case cases[] = {
        { "ALWAYSONTOP TRUE", true },
        { "ALWAYSONTOP FALSE", false },
        { "alwaysontop TRUE", true },
        { "AlwaysOnTop false", false },
        { "ALWAYSONTOP 1", true },
        { "ALWAYSONTOP 0", false },
        { "ALWAYSONTOP=TRUE", true },
    };
    m_host.frmMain->setLeft(1500);
    m_host.frmMain->setTop(3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        run(c.script);
        EXPECT_EQ(m_host.frmStartUp->isTopmost(), c.topmost);
        EXPECT_EQ(m_host.frmMain->isTopmost(), c.topmost);
        EXPECT_EQ(m_host.frmMain->left(), 1500);
        EXPECT_EQ(m_host.frmMain->top(), 3000);
    }
}

TEST_F(InterpreterTest, RestrictMoveSelectsAModeOrKeepsThePreviousOneWithADiagnostic)
{
    struct Case {
        QString script;
        int32_t before;
        int32_t after;
        // The operand the diagnostic quotes; nullptr when the line names a mode.
        const char* unrecognised = nullptr;
    };
    const Case cases[] = {
        { "RESTRICTMOVE 3", 0, 3 },
        { "RESTRICTMOVE ZEL.RMVerticalOnly", 0, 3 },
        { "RESTRICTMOVE verticalonly", 0, 3 },
        { "RESTRICTMOVE nomove", 0, 1 },
        { "RESTRICTMOVE 1", 0, 1 },
        { "RESTRICTMOVE ZEL.RMNoMove", 0, 1 },
        { "RESTRICTMOVE HorizontalOnly", 0, 2 },
        { "RESTRICTMOVE ZEL.RMHorizontalOnly", 0, 2 },
        { "RESTRICTMOVE +2", 0, 2 },
        { "RESTRICTMOVE 2.0", 0, 2 },
        { "RESTRICTMOVE=VERTICALONLY", 0, 3 },
        { "RESTRICTMOVE 0", 3, 0 },
        { "RESTRICTMOVE NONE", 3, 0 },
        // The constant's value is 0, so its word is read, and that ends at
        // the full stop.
        { "RESTRICTMOVE ZEL.RMNone", 3, 3, "ZEL.RMNone" },
        { "RESTRICTMOVE SIDEWAYS", 2, 2, "SIDEWAYS" },
        { "RESTRICTMOVE zel.rmnomove", 2, 2, "zel.rmnomove" },
        { "RESTRICTMOVE 4", 2, 2, "4" },
        { "RESTRICTMOVE 2.5", 1, 1, "2.5" },
        { "RESTRICTMOVE", 1, 1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        m_host.moveRestriction = c.before;
        m_host.diagnostics.clear();
        run(c.script);
        EXPECT_EQ(m_host.moveRestriction, c.after);
        if (c.unrecognised == nullptr) {
            EXPECT_TRUE(m_host.diagnostics.empty());
            continue;
        }
        ASSERT_EQ(m_host.diagnostics.size(), 1u);
        EXPECT_EQ(m_host.diagnostics[0].line, c.script);
        EXPECT_EQ(m_host.diagnostics[0].message,
            QStringLiteral("RESTRICTMOVE names no mode in \"%1\"; the restriction stays as it was. Write NONE, NOMOVE, "
                           "HORIZONTALONLY or VERTICALONLY, or 0 to 3.")
                .arg(c.unrecognised));
    }
}

TEST_F(InterpreterTest, ShowInTaskbarSetsTheSettingAndTheTaskbarButton)
{
    struct Case {
        QString script;
        bool show;
    };
    const Case cases[] = {
        { "SHOWINTASKBAR FALSE", false },
        { "SHOWINTASKBAR TRUE", true },
        { "showintaskbar 0", false },
        { "SHOWINTASKBAR true", true },
        { "SHOWINTASKBAR=FALSE", false },
    };
    m_host.frmMain->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        run(c.script);
        EXPECT_EQ(m_host.showInTaskbar, c.show);
        EXPECT_EQ(HasTaskbarButton(*m_host.frmMain), c.show);
        EXPECT_TRUE(m_host.frmMain->isVisible());
    }
}

TEST_F(InterpreterTest, ClipObjectsShowsTheSurfaceOnlyOnTheAlphaWindow)
{
    struct Case {
        int32_t backgroundMode;
        bool visibleBefore;
        QString script;
        bool clipObjects;
        bool visibleAfter;
    };
    // Only in background mode 2 does the surface's visibility follow the setting. In the other
    // modes the setting still changes but the surface stays as it was: TRUE leaves it hidden in
    // mode 0, FALSE leaves it visible in mode 1.
    const Case cases[] = {
        { 2, true, "CLIPOBJECTS FALSE", false, false },
        { 2, false, "CLIPOBJECTS TRUE", true, true },
        { 0, false, "CLIPOBJECTS TRUE", true, false },
        { 1, true, "clipobjects false", false, true },
        { 2, true, "CLIPOBJECTS=FALSE", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        m_host.backgroundMode = c.backgroundMode;
        m_host.clipObjects = !c.clipObjects;
        m_host.clipChildren1.setVisible(c.visibleBefore);
        run(c.script);
        EXPECT_EQ(m_host.clipObjects, c.clipObjects);
        EXPECT_EQ(m_host.clipChildren1.Visible(), c.visibleAfter);
    }
}

TEST_F(InterpreterTest, LoadingImageSetsThePathAndOnlyEverSetsTheShapedFlag)
{
    struct Case {
        QString script;
        QString path;
        bool shaped;
    };
    // In the second row the first line sets the flag, and the second replaces the path without
    // clearing the flag. The path is written even when there is nothing to read: a missing or
    // unclosed text leaves it empty.
    const Case cases[] = {
        { "LOADINGIMAGE SHAPED 'wait.gif'", "wait.gif", true },
        { "LOADINGIMAGE SHAPED 'wait.gif'\nLOADINGIMAGE 'other.gif'", "other.gif", true },
        { "loadingimage shaped \"w a.gif\"", "w a.gif", true },
        { "LOADINGIMAGE 'plain.gif'", "plain.gif", false },
        { "LOADINGIMAGE SHAPED", "", true },
        { "LOADINGIMAGE=SHAPED 'x.gif'", "x.gif", true },
        { "LOADINGIMAGE 'unclosed.gif", "", false },
        { "LOADINGIMAGE 'a.gif'\nLOADINGIMAGE", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        // With a path already in place, an empty result proves that the directive cleared it.
        m_host.loadingImagePath = "earlier.gif";
        m_host.loadingImageShaped = false;
        run(c.script);
        EXPECT_EQ(m_host.loadingImagePath, c.path);
        EXPECT_EQ(m_host.loadingImageShaped, c.shaped);
    }
}

TEST_F(InterpreterTest, LoadingImageUnloadsTheLoadingWindow)
{
    ShowLoadingWindow(m_host);
    ASSERT_TRUE(m_host.frmLoading->isLoaded());
    run("LOADINGIMAGE 'next.gif'");
    EXPECT_FALSE(m_host.frmLoading->isLoaded());
    EXPECT_FALSE(m_host.frmLoading->isVisible());
}

TEST_F(InterpreterTest, CacheLevelTakesTheIntegerConversion)
{
    struct Case {
        QString script;
        int32_t level;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Only leading digits count,
    // which makes 2abc 2 and abc 0, and &H introduces hexadecimal, where 10 is 16.
    const Case cases[] = {
        { "CACHELEVEL 3", 3 },
        { "CACHELEVEL 2.5", 2 },
        { "CACHELEVEL 3.5", 4 },
        { "cachelevel 0", 0 },
        { "CACHELEVEL 2abc", 2 },
        { "CACHELEVEL abc", 0 },
        { "CACHELEVEL &H10", 16 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        m_host.cacheLevel = 1;
        run(c.script);
        EXPECT_EQ(m_host.cacheLevel, c.level);
    }
}

// A "#" between double quotes is text; between apostrophes it starts a
// comment that leaves the apostrophe unclosed.
TEST_F(InterpreterTest, TitleSetsBothCaptions)
{
    struct Case {
        QString script;
        QString caption;
    };
    // A doubled apostrophe is no escape: 'It''s' ends at the second apostrophe and gives It. With
    // a blank before the equals sign the text after it is not picked up. A constant yields its
    // value written as digits.
    const Case cases[] = {
        { "TITLE \"A # B\"", "A # B" },
        { "TITLE 'A # B'", "" },
        { "TITLE 'It''s'", "It" },
        { "TITLE = 'x'", "" },
        { "TITLE ZEL.MPHand", "32649" },
        { "TITLE 'Mine' # a comment", "Mine" },
        { "TITLE", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        m_host.frmMain->setCaption("before");
        m_host.frmStartUp->setCaption("before");
        run(c.script);
        EXPECT_EQ(m_host.frmMain->caption(), c.caption);
        EXPECT_EQ(m_host.frmStartUp->caption(), c.caption);
    }
}

TEST_F(InterpreterTest, SetMaskColorSplitsTheColourIntoItsComponents)
{
    struct Case {
        QString script;
        QColor color;
    };
    // Red sits in the lowest byte, green in the next and blue in the third: 197121 is 3 * 65536 +
    // 2 * 256 + 1, which gives red 1, green 2 and blue 3.
    const Case cases[] = {
        { "SETMASKCOLOR 16711935", QColor(255, 0, 255) },
        { "SETMASKCOLOR 65280", QColor(0, 255, 0) },
        { "SETMASKCOLOR 197121", QColor(1, 2, 3) },
        { "setmaskcolor &HFF", QColor(255, 0, 0) },
        { "SETMASKCOLOR 16777215", QColor(255, 255, 255) },
        { "SETMASKCOLOR 0", QColor(0, 0, 0) },
        { "SETMASKCOLOR=65280", QColor(0, 255, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        run(c.script);
        const MaskColor& mask = m_host.maskColor;
        EXPECT_EQ(QColor(mask.red, mask.green, mask.blue), c.color);
        EXPECT_EQ(m_host.clipChildren1.BackColor(), c.color);
        EXPECT_EQ(m_host.clipChildren1.MaskColor(), c.color);
    }
    EXPECT_TRUE(m_host.diagnostics.empty());
}

TEST_F(InterpreterTest, PreloadFetchesPicturesBehindTheLoadingWindow)
{
    struct Case {
        QString script;
        int pictures;
        QString caption;
    };
    writePicture("a.png");
    writePicture("b.png");
    // The caption tells whether TITLE ran or was swallowed as an image path. In the long list the
    // blank line and the comment line count for nothing, which leaves two pictures. A lower-case
    // endpreload closes the list, so the 'b.png' after it is not fetched.
    const Case cases[] = {
        { "PRELOAD IMAGE 'a.png'\nTITLE 'next'", 1, "next" },
        { "PRELOAD IMAGES\n'a.png'\n# '#c.png'\n  \n  'b.png' # kept\nENDPRELOAD\nTITLE 'next'", 2, "next" },
        { "preload images\n'a.png'\nendpreload\n'b.png'\nTITLE 'next'", 1, "next" },
        // Without ENDPRELOAD every remaining line is an image path.
        { "PRELOAD IMAGES\n'a.png'\n'b.png'\nTITLE 'next'", -1, "before" },
        { "PRELOAD IMAGES", 0, "before" },
        { "PRELOAD SOMETHING 'a.png'\nTITLE 'next'", 0, "next" },
        { "PRELOAD\nTITLE 'next'", 0, "next" },
        { "PRELOAD=IMAGE='a.png'\nTITLE 'next'", 1, "next" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        // A fresh table makes the count this row's own, and unloading the window below makes the
        // later check for a loaded one depend on this script.
        m_host.pictures = PictureTable();
        m_host.frmMain->setCaption("before");
        UnloadLoadingWindow(m_host);
        run(c.script);
        // A negative count marks the row whose TITLE line is tried as a picture too; there only a
        // lower bound is checked.
        if (c.pictures >= 0)
            EXPECT_EQ(m_host.pictures.count(), c.pictures);
        else
            EXPECT_GE(m_host.pictures.count(), 2);
        EXPECT_EQ(m_host.frmMain->caption(), c.caption);
        // The window ends up loaded but hidden, even for a PRELOAD with no mode or an unknown one.
        EXPECT_TRUE(m_host.frmLoading->isLoaded());
        EXPECT_FALSE(m_host.frmLoading->isVisible());
    }
}

TEST_F(InterpreterTest, APictureThatFailsInAPreloadListIsReportedAndTheListGoesOn)
{
    writePicture("a.png");
    writeFile("bad.png", "no picture here");
    run("PRELOAD IMAGES\n'bad.png'\n'a.png'\nENDPRELOAD\nTITLE 'next'");

    ASSERT_EQ(m_host.diagnostics.size(), 1u);
    EXPECT_EQ(m_host.diagnostics[0].line, "'bad.png'");
    EXPECT_EQ(m_host.pictures.count(), 2);
    EXPECT_EQ(m_host.frmMain->caption(), "next");
    EXPECT_FALSE(m_host.frmLoading->isVisible());
}

} // namespace

namespace {

TEST_F(InterpreterTest, ALoadingImageThatFailsStillLetsThePreloadRun)
{
    writePicture("a.png");
    writeFile("bad.gif", "no picture here");
    run("LOADINGIMAGE 'bad.gif'\nPRELOAD IMAGES\n'a.png'\nENDPRELOAD\nTITLE 'next'");

    ASSERT_EQ(m_host.diagnostics.size(), 1u);
    // LOADINGIMAGE only stores the path; the file is read when PRELOAD brings up the loading
    // window, so the failure is reported for the PRELOAD line.
    EXPECT_EQ(m_host.diagnostics[0].line, "PRELOAD IMAGES");
    EXPECT_EQ(m_host.pictures.count(), 2);
    EXPECT_EQ(m_host.frmMain->caption(), "next");
    EXPECT_FALSE(m_host.frmLoading->isVisible());
}

} // namespace

namespace {

// The cursor directives only read their operand here; an operand that
// overflows shows which column was read. 3000000000 overflows, its tail
// 000000000 does not, and "=3000000000" is no number at all.
TEST_F(InterpreterTest, CursorDirectivesReadTheirOperandAtTheirColumn)
{
    struct Case {
        QString line;
        bool fails;
    };
    // Reading one column too late would leave 000000000, which fits, and the row would report
    // nothing. SETINPUTBOXCURSOR appears twice because its operand still includes the equals sign
    // when there is one.
    const Case cases[] = {
        { "SETGLOBALCURSOR=3000000000", true },
        { "SETFORMCURSOR=3000000000", true },
        { "SETBUTTONCURSOR=3000000000", true },
        { "SETTEXTBUTTONCURSOR=3000000000", true },
        { "SETGRAPHBUTTONCURSOR=3000000000", true },
        { "SETINPUTBOXCURSOR 3000000000", true },
        { "SETINPUTBOXCURSOR=3000000000", false },
        { "setformcursor ZEL.MPHand", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        m_host.diagnostics.clear();
        run(c.line);
        EXPECT_EQ(m_host.diagnostics.size(), c.fails ? 1u : 0u);
    }
}

} // namespace
