#include "InterpreterFixture.h"

#include "host/interpreter/parseContent.h"

namespace {

// How a line is read before it is carried out: blanks, tabs, comments,
// letter case and the columns of operands, seen through what the line does.
TEST_F(InterpreterTest, LinesAreReadWhateverTheirSpelling)
{
    struct Row {
        const char* what;
        QString script;
        QString caption;
    };
    const Row rows[] = {
        { "keyword in any letter case", "tItLe 'a'", "a" },
        { "dotless i upper-cases to I", QString::fromUtf8("t\u0131tle 'dotless'"), "dotless" },
        { "sharp s makes another word", QString::fromUtf8("TITLE\u00DF 'x'"), "before" },
        { "tab inside the quotes becomes a blank", "\tTITLE\t'a\tb'\t", "a b" },
        { "leading and trailing blanks", "   TITLE 'c'    ", "c" },
        { "hash between double quotes", "TITLE \"a # b\"", "a # b" },
        { "hash between apostrophes starts a comment", "TITLE 'a # b'", "" },
        { "comment after the statement", "TITLE 'd' # 'e'", "d" },
        { "a whole comment line", "# TITLE 'f'", "before" },
        { "separator other than a blank", "TITLE='g'", "g" },
        { "operand column counts from the trimmed statement", "      TITLE 'h'", "h" },
        { "keyword that is a prefix of nothing", "TITLES 'i'", "before" },
        { "keyword longer than every statement", "SETGRAPHBUTTONCURSORS 'j'", "before" },
        { "empty text", "", "before" },
        { "a control character that is no break stays", QString::fromUtf16(u"TITLE 'a\u0001b'"),
            QString::fromUtf16(u"a\u0001b") },
        { "tabs at every place of a run of four", "TITLE\t'\ta\tb\t\tc'", " a b  c" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_host.frmMain->setCaption("before");
        run(row.script);
        EXPECT_EQ(m_host.frmMain->caption(), row.caption);
    }
}

// Every run of CR and LF ends one line; a first run makes an empty first
// line, a final one adds none. The origin of line n names where it stood.
TEST_F(InterpreterTest, DiagnosticsNameTheLineOfEveryKindOfLineBreak)
{
    struct Row {
        const char* what;
        QString script;
        int failingLine;
    };
    const Row rows[] = {
        { "LF", "TITLE 'a'\nRESTRICTMOVE bogus\n", 2 },
        { "CR LF", "TITLE 'a'\r\nRESTRICTMOVE bogus\r\n", 2 },
        { "lone CR", "TITLE 'a'\rRESTRICTMOVE bogus", 2 },
        { "a run of breaks is one", "TITLE 'a'\r\n\r\n\n\rRESTRICTMOVE bogus", 2 },
        { "a first break makes an empty line", "\r\nTITLE 'a'\r\nRESTRICTMOVE bogus", 3 },
        { "indented with a tab", "TITLE 'a'\n\tRESTRICTMOVE bogus   ", 2 },
        { "characters above 0x8000 beside the break", QString::fromUtf16(u"TITLE '\uFFFF\u8000\u800D'\r\nRESTRICTMOVE bogus"),
            2 },
        { "a break at each place of a run of four", "T\nTI\nTIT\nRESTRICTMOVE bogus", 4 },
        { "a run of every kind of break after the line", "TITLE 'a'\r\nRESTRICTMOVE bogus\r\n\n\r\rTITLE 'b'", 2 },
        { "a final run of breaks", "RESTRICTMOVE bogus\n\r\n", 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_host.diagnostics.clear();
        LineOrigins origins;
        for (int n = 1; n <= 4; ++n)
            origins.append({ "script.zel", 10 * n });
        parseContent(m_host, row.script, origins);
        ASSERT_EQ(m_host.diagnostics.size(), 1u);
        EXPECT_EQ(m_host.diagnostics[0].line, "RESTRICTMOVE bogus");
        EXPECT_EQ(m_host.diagnostics[0].file, "script.zel");
        EXPECT_EQ(m_host.diagnostics[0].number, 10 * row.failingLine);
    }
    // Between lines nothing is named.
    EXPECT_TRUE(m_host.scriptLine.isEmpty());
    EXPECT_EQ(m_host.CurrentOrigin("page.html"), (LineOrigin { "page.html", 0 }));
}

// Kinds and property keywords are upper-cased as keywords are, and a
// property's operand is read at its column.
TEST_F(InterpreterTest, BlockKindsAndPropertiesAreFoundWhateverTheirSpelling)
{
    run("object Button\n"
        "  name first\n"
        "  type graphical\n"
        "  Caption 'one # two'\n"
        "  LEFT 12   \n"
        "ENDOBJECT\n"
        + QString::fromUtf8("OBJECT \u0131nputbox\n") // a dotless i
        + "  NAME second # a comment\n"
          "  TEXT \"a # b\"\n"
          "ENDOBJECT\n"
          "OBJECT BUTTON\n"
          "  CAPTION'x'\n"
          "  TYPE sHaPeD\n"
          "  TYPE odd\n"
          "ENDOBJECT\n");
    ASSERT_EQ(m_host.buttonCount(), 2);
    EXPECT_EQ(m_host.buttons[1].name, "first");
    EXPECT_EQ(m_host.buttons[1].type, "GRAPHICAL");
    EXPECT_EQ(m_host.buttons[1].caption, "");
    EXPECT_EQ(m_host.buttons[1].left, 12);
    ASSERT_EQ(m_host.inputBoxCount(), 1);
    EXPECT_EQ(m_host.inputBoxes[1].name, "second");
    EXPECT_EQ(m_host.inputBoxes[1].text, "a # b");
    // The operand's column is the ninth character, past the quote.
    EXPECT_EQ(m_host.buttons[2].caption, "");
    EXPECT_EQ(m_host.buttons[2].type, "ODD");
    EXPECT_TRUE(m_messages.messages().empty());
}

// Property lines after ENDOBJECT belong to no block, even when the block
// that ended was valid.
TEST_F(InterpreterTest, PropertyLinesAfterTheBlockEndsChangeNoRecord)
{
    run("OBJECT BUTTON\nNAME inside\nENDOBJECT\nNAME outside\nLEFT 5\n"
        "OBJECT WINDOW\nNAME nowhere\nENDOBJECT\n");
    ASSERT_EQ(m_host.buttonCount(), 1);
    EXPECT_EQ(m_host.buttons[1].name, "inside");
    EXPECT_EQ(m_host.buttons[1].left, 0);
}

} // namespace
