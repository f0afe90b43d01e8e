#include "host/fetch/DocumentLoader.h"

#include "tests/fetch/TestHost.h"

namespace {

QString ReadErrorText(const QString& location)
{
    return "Could not open Moxlet!\r\n\r\n" + location + "\r\n\r\nappears to no longer exist!";
}

// A host whose base folder is the Moxlet folder, as start-up leaves it.
struct LoaderHost : TestHost {
    LoaderHost() { host.baseFolder = moxletFolder(); }
    QString load(const QString& name) { return LoadDocument(host, moxletFolder() + name); }
};

}

TEST(LoadDocument, EndsEveryLineWithCrLfWhateverTheFileUsed)
{
    const std::vector<std::pair<QByteArray, QString>> cases = {
        { "A\r\nB\r\n", "A\r\nB\r\n" },
        { "A\nB\n", "A\r\nB\r\n" },
        { "A\rB\r", "A\r\nB\r\n" },
        { "A\r\n\r\n\n\rB", "A\r\nB\r\n" },
        { "A", "A\r\n" },
        // Blank-only lines stay; so does the one empty line a leading break leaves.
        { "A\r\n  \t\r\nB", "A\r\n  \t\r\nB\r\n" },
        { "\r\nA", "\r\nA\r\n" },
        { "", "" },
    };
    for (const auto& [bytes, expected] : cases) {
        LoaderHost t;
        t.write("m.zel", bytes);
        EXPECT_EQ(t.load("m.zel"), expected) << bytes.toStdString();
        EXPECT_TRUE(t.shown().empty());
    }
}

TEST(LoadDocument, ReplacesIncludeLinesAndDropsOtherPercentLines)
{
    struct Case {
        QByteArray script;
        QString expected;
    };
    const std::vector<Case> cases = {
        // A directive, a comment, an empty line and an include: three lines.
        { "TITLE 'x'\r\n# a comment\r\n\r\n%INCLUDE \"one.zel\"\r\n", "TITLE 'x'\r\n# a comment\r\nONE\r\n" },
        { "%include 'one.zel'", "ONE\r\n" },
        { "  %Include\t\t'one.zel'   # trailing comment", "ONE\r\n" },
        // The argument starts just after the keyword: here at the "=".
        { "%INCLUDE=\"one.zel\"\nB", "B\r\n" },
        // Unquoted: a name that is no variable gives "", and nothing is included.
        { "A\n%INCLUDE one.zel\nB", "A\r\nB\r\n" },
        // A quote right after the keyword makes a longer first word.
        { "%INCLUDE'one.zel'\nB", "B\r\n" },
        { "%INCLUDE\nB", "B\r\n" },
        { "%OTHER 'one.zel'\n%\nB", "B\r\n" },
        { "%INCLUDES 'one.zel'\nB", "B\r\n" },
        // The keyword is upper-cased in full: a dotless i becomes I.
        { "%\xc4\xb1nclude 'one.zel'", "ONE\r\n" },
        { "\t %INCLUDE 'one.zel'\t", "ONE\r\n" },
        // A "#" between double quotes starts no comment.
        { "%INCLUDE \"one#.zel\"", "HASH\r\n" },
        { "%INCLUDE 'one.zel' # a \"quoted\" note", "ONE\r\n" },
        { "A\x0b\x01B\r\n%INCLUDE 'one.zel'", "A\x0b\x01B\r\nONE\r\n" },
        // Only the comment-free trimmed text decides; the line itself stays whole.
        { "  # %INCLUDE 'one.zel'\n  X = 1 # note", "  # %INCLUDE 'one.zel'\r\n  X = 1 # note\r\n" },
        { "%INCLUDE 'one.zel'\n%INCLUDE 'one.zel'", "ONE\r\nONE\r\n" },
        // Includes in a subfolder name their own includes from the top-level folder.
        { "%INCLUDE 'sub/inner.zel'", "INNER\r\nONE\r\n" },
    };
    for (const Case& c : cases) {
        LoaderHost t;
        t.write("one.zel", "ONE");
        t.write("one#.zel", "HASH");
        t.write("sub/inner.zel", "INNER\n%INCLUDE 'one.zel'");
        t.write("sub/one.zel", "WRONG FOLDER");
        t.write("m.zel", c.script);
        EXPECT_EQ(t.load("m.zel"), c.expected) << c.script.toStdString();
        EXPECT_TRUE(t.shown().empty()) << c.script.toStdString();
        EXPECT_TRUE(t.host.includeStack.isEmpty());
    }
}

TEST(LoadDocument, SkipsADocumentAlreadyBeingLoadedSilently)
{
    LoaderHost t;
    t.write("self.zel", "S1\n%INCLUDE 'self.zel'\nS2");
    t.write("a.zel", "A1\n%INCLUDE 'b.zel'\nA2");
    t.write("b.zel", "B1\n%INCLUDE 'a.zel'\nB2");

    EXPECT_EQ(t.load("self.zel"), "S1\r\nS2\r\n");
    EXPECT_EQ(t.load("a.zel"), "A1\r\nB1\r\nB2\r\nA2\r\n");
    EXPECT_TRUE(t.shown().empty());
    EXPECT_TRUE(t.host.includeStack.isEmpty());
}

TEST(LoadDocument, AMissingIncludeShowsOneReadErrorAndTheRestLoads)
{
    LoaderHost t;
    t.write("one.zel", "ONE");
    t.write("m.zel", "A\n%INCLUDE 'gone.zel'\nB\n%INCLUDE 'one.zel'\nC");

    EXPECT_EQ(t.load("m.zel"), "A\r\nB\r\nONE\r\nC\r\n");
    ASSERT_EQ(t.shown().size(), 1u);
    EXPECT_EQ(t.shown()[0].title, "Read Error");
    EXPECT_EQ(t.shown()[0].text, ReadErrorText(t.moxletFolder() + "gone.zel"));
    EXPECT_EQ(t.shown()[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(t.host.includeStack.isEmpty());
}

TEST(LoadDocument, AnUnreadableDocumentGivesNothingAndOneReadError)
{
    LoaderHost t;
    QDir(t.moxlets.path()).mkpath("folder.zel");
    t.write(".hidden.zel", "A");
    for (const QString& name : { QStringLiteral("missing.zel"), QStringLiteral("folder.zel"), QStringLiteral(".hidden.zel") }) {
        EXPECT_EQ(t.load(name), "");
        EXPECT_EQ(t.shown().back().text, ReadErrorText(t.moxletFolder() + name));
    }
    EXPECT_EQ(t.shown().size(), 3u);
    EXPECT_TRUE(t.host.includeStack.isEmpty());
}

TEST(LoadDocument, ReadsWindowsNamesAndCodePages)
{
    LoaderHost t;
    t.write("Shapes/Clock.zel", "TITLE 'caf\xe9 \x80'\n%INCLUDE 'shapes\\PART.zel'");
    t.write("Shapes/part.zel", "TEXT '\xc3\xa9t\xc3\xa9'");
    EXPECT_EQ(t.load("shapes\\clock.zel"), QString::fromUtf8("TITLE 'café €'\r\nTEXT 'été'\r\n"));
    EXPECT_TRUE(t.shown().empty());
}

TEST(LoadDocument, AnIncludeOperandThatCannotBeReadIncludesNothing)
{
    LoaderHost t;
    t.write("m.zel", "A\n%INCLUDE 99999999999999\nB");
    EXPECT_EQ(t.load("m.zel"), "A\r\nB\r\n");
    EXPECT_TRUE(t.host.includeStack.isEmpty());
    ASSERT_EQ(t.host.diagnostics.size(), 1u);
    EXPECT_EQ(t.host.diagnostics[0].line, "%INCLUDE 99999999999999");
}

// Files that include the next one twice double the script with each level:
// 30 of them would assemble 2^29 lines. The assembly stops at its include
// limit with one diagnostic, and the top document's own lines still load.
TEST(LoadDocument, StopsIncludingAtTheIncludeLimit)
{
    LoaderHost t;
    constexpr int Files = 30;
    for (int n = 0; n < Files; ++n) {
        const QByteArray next = "f" + QByteArray::number(n + 1) + ".zel";
        t.write("f" + QString::number(n) + ".zel",
            n + 1 < Files ? "L\n%INCLUDE '" + next + "'\n%INCLUDE '" + next + "'" : QByteArray("L"));
    }
    t.write("m.zel", "A\n%INCLUDE 'f0.zel'\nB\n%INCLUDE 'f0.zel'\nC");

    const QString script = t.load("m.zel");
    // Each include adds one line "L"; the one past the limit adds nothing.
    EXPECT_EQ(script.count(QLatin1String("L\r\n")), t.host.documentLimits.includes);
    EXPECT_TRUE(script.startsWith("A\r\nL\r\n"));
    EXPECT_TRUE(script.endsWith("B\r\nC\r\n"));
    ASSERT_EQ(t.host.diagnostics.size(), 1u);
    EXPECT_EQ(t.host.diagnostics[0].line.left(t.moxletFolder().size()), t.moxletFolder());
    EXPECT_TRUE(t.host.diagnostics[0].message.contains("10000 includes")) << t.host.diagnostics[0].message.toStdString();
    EXPECT_TRUE(t.shown().empty());
    EXPECT_TRUE(t.host.includeStack.isEmpty());
}

// Made small by the test: the include whose text crosses the limit is cut
// there and named; later includes add nothing, the top document's lines load.
TEST(LoadDocument, StopsIncludingAtTheTextLimit)
{
    struct Case {
        const char* name;
        QByteArray script;
        QString expected;
        QString named;
    };
    const std::vector<Case> cases = {
        { "the include that crosses is cut", "A\n%INCLUDE 'big.zel'\nB\n%INCLUDE 'one.zel'\nC",
            "A\r\n0123456789\r\n0123456789\r\nB\r\nC\r\n", "big.zel" },
        { "the top document alone passes the limit", "0123456789012345678901234567890123456789\n%INCLUDE 'one.zel'\nB",
            "0123456789012345678901234567890123456789\r\nB\r\n", "one.zel" },
        { "within the limit everything loads", "A\n%INCLUDE 'one.zel'\nB", "A\r\nONE\r\nB\r\n", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoaderHost t;
        t.host.documentLimits.characters = 30;
        t.write("big.zel", "0123456789\n0123456789\n0123456789\n0123456789");
        t.write("one.zel", "ONE");
        t.write("m.zel", c.script);
        EXPECT_EQ(t.load("m.zel"), c.expected);
        if (c.named.isEmpty()) {
            EXPECT_TRUE(t.host.diagnostics.empty());
            continue;
        }
        ASSERT_EQ(t.host.diagnostics.size(), 1u);
        EXPECT_EQ(t.host.diagnostics[0].line, t.moxletFolder() + c.named);
        EXPECT_TRUE(t.host.diagnostics[0].message.contains("30 characters"));
    }
}
