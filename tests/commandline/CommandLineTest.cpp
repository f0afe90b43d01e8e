#include "host/commandline/CommandLine.h"

#include "host/script/ScriptError.h"
#include "tests/fetch/TestHost.h"

// A piece starts at a minus that follows a space, and blanks around pieces are dropped, so the tab
// in "-x:10\t -y:5" vanishes. Text of blanks alone gives no pieces, while a bare "-" still counts
// as one.
TEST(SplitCommandLine, SplitsBeforeEveryBlankMinus)
{
    const std::vector<std::pair<QString, QStringList>> cases = {
        { "", {} },
        { "   \t ", {} },
        { "doc.txt", { "doc.txt" } },
        { "doc.txt -x:10 -relative", { "doc.txt", "-x:10", "-relative" } },
        { "  doc.txt  -x:10\t -y:5  ", { "doc.txt", "-x:10", "-y:5" } },
        { "-x:1 -y:2", { "-x:1", "-y:2" } },
        // Quotes do not protect a " -".
        { "\"/tmp/my -docs/a.txt\" -x:1", { "\"/tmp/my", "-docs/a.txt\"", "-x:1" } },
        // Only a space followed by a minus splits.
        { "a\t-b c-d", { "a\t-b c-d" } },
        { "a - b", { "a", "- b" } },
        { "a -", { "a", "-" } },
        { "a  -b", { "a", "-b" } },
    };
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(SplitCommandLine(text), pieces) << text.toStdString();
}

TEST(MatchOption, MatchesTheTableByLowerCasedPrefix)
{
    struct Case {
        QString piece;
        std::optional<CommandOption> option;
        QString value;
    };
    const std::vector<Case> cases = {
        { "-x:20", CommandOption::X, "20" },
        { "-X:20", CommandOption::X, "20" },
        { "-y: 7-", CommandOption::Y, " 7-" },
        { "-ox:50", CommandOption::OriginX, "50" },
        { "-OY:", CommandOption::OriginY, "" },
        { "-Relative", CommandOption::Relative, "" },
        { "-relativeXYZ", CommandOption::Relative, "XYZ" },
        { "-postinstall", CommandOption::PostInstall, "" },
        { "-PreUninstall-now", CommandOption::PreUninstall, "-now" },
        { "-nomoveXYZ", CommandOption::NoMove, "XYZ" },
        { "-Reload", CommandOption::Reload, "" },
        { "-reloa", std::nullopt, "" },
        { "-x", std::nullopt, "" },
        { "-z", std::nullopt, "" },
        { "-relativ", std::nullopt, "" },
        { "-", std::nullopt, "" },
    };
    for (const Case& c : cases) {
        const auto match = MatchOption(c.piece);
        ASSERT_EQ(match.has_value(), c.option.has_value()) << c.piece.toStdString();
        if (match) {
            EXPECT_EQ(match->option, *c.option) << c.piece.toStdString();
            EXPECT_EQ(match->value, c.value) << c.piece.toStdString();
        }
    }
}

// A trailing minus measures from the right or bottom edge. "100-" from pixels to twips is 100 *
// 12.5 = 1250 across, and 12800 - 1250 = 11550; down it is 7680 - 1000 = 6680. A leading minus is
// just a sign, and -62.5 rounds to the even -62. Text without a number counts as 0, so "-" alone
// gives the far edge itself.
TEST(ReadScreen, RoundsEveryStepHalfToEvenAndCountsFromTheFarEdge)
{
    struct Case {
        QString text;
        // The unit the text is written in; the next field is the unit of the result.
        ScreenUnit from;
        ScreenUnit to;
        int32_t x;
        int32_t y;
    };
    // 12.5 twips per pixel across, 10 down; a screen of 1024 x 768 pixels:
    // 12800 x 7680 twips.
    const std::vector<Case> cases = {
        { "100", ScreenUnit::Pixels, ScreenUnit::Pixels, 100, 100 },
        { "100-", ScreenUnit::Pixels, ScreenUnit::Pixels, 924, 668 },
        { " 100- ", ScreenUnit::Pixels, ScreenUnit::Twips, 11550, 6680 },
        { "-5", ScreenUnit::Pixels, ScreenUnit::Pixels, -5, -5 },
        { "-5", ScreenUnit::Pixels, ScreenUnit::Twips, -62, -50 },
        // 2.5 rounds to 2 before it is converted.
        { "2.5", ScreenUnit::Pixels, ScreenUnit::Twips, 25, 20 },
        // 5 pixels: 62.5 twips become 62, and 62 / 12.5 = 4.96 becomes 5.
        { "5", ScreenUnit::Pixels, ScreenUnit::Twips, 62, 50 },
        { "5", ScreenUnit::Pixels, ScreenUnit::Pixels, 5, 5 },
        // 3 pixels: 37.5 twips become 38.
        { "3", ScreenUnit::Pixels, ScreenUnit::Twips, 38, 30 },
        { "1000", ScreenUnit::Twips, ScreenUnit::Pixels, 80, 100 },
        { "1000-", ScreenUnit::Twips, ScreenUnit::Twips, 11800, 6680 },
        { "12abc", ScreenUnit::Pixels, ScreenUnit::Pixels, 12, 12 },
        { "abc", ScreenUnit::Pixels, ScreenUnit::Pixels, 0, 0 },
        { "-", ScreenUnit::Pixels, ScreenUnit::Pixels, 1024, 768 },
        { "", ScreenUnit::Pixels, ScreenUnit::Twips, 0, 0 },
    };
    TestHost t(ScreenMetrics { 1024, 768, 12.5, 10.0 });
    for (const Case& c : cases) {
        EXPECT_EQ(ReadScreenX(t.host, c.text, c.from, c.to), c.x) << c.text.toStdString();
        EXPECT_EQ(ReadScreenY(t.host, c.text, c.from, c.to), c.y) << c.text.toStdString();
    }
}

// 200000000 still fits 32 bits as pixels and overflows on the way to twips, while 1e300 is too
// large before any conversion. Both must raise instead of wrapping round.
TEST(ReadScreen, AValueBeyondTheIntegerRangeRaises)
{
    TestHost t;
    EXPECT_THROW(ReadScreenX(t.host, "200000000", ScreenUnit::Pixels, ScreenUnit::Twips), ScriptError);
    EXPECT_THROW(ReadScreenY(t.host, "1e300", ScreenUnit::Twips, ScreenUnit::Twips), ScriptError);
}

// The title runs from the last slash or backslash to the last dot, so "Clock.Face.TXT" loses only
// ".TXT" and ".profile" leaves nothing. Surrounding quotes are ignored.
TEST(DocumentTitle, IsTheFileNameWithoutItsExtension)
{
    TestHost t;
    // The file must exist before the table is walked, because the last rows expect its stored
    // spelling even when asked for in lower case.
    const QString stored = t.write("Launch/Clock.Face.TXT", "x");
    const std::vector<std::pair<QString, QString>> cases = {
        { "C:\\Moxlets\\clock.txt", "clock" },
        { "\"C:\\Moxlets\\clock.txt\"", "clock" },
        { "/a/b.c/readme", "readme" },
        { "/a/b/.profile", "" },
        { "http://host/x/launch.zel", "launch" },
        { "/a/folder/", "" },
        // Without a separator there is no name, unless the file exists.
        { "clock.txt", "" },
        { "\"", "" },
        // An existing file gives its name as stored on disk.
        { t.moxletFolder() + "launch\\clock.face.txt", "Clock.Face" },
        { "\"" + stored + "\"", "Clock.Face" },
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(DocumentTitle(path), title) << path.toStdString();
}

// The opening quote alone decides: with it the first and last characters go, whatever the last one
// is, so "/a/c.txt loses its final t. A piece with only a closing quote stays as it is.
TEST(DocumentPath, DropsTheQuotesOfAQuotedPiece)
{
    const std::vector<std::pair<QString, QString>> cases = {
        { "\"/a b/c.txt\"", "/a b/c.txt" },
        { "\"/a/c.txt", "/a/c.tx" },
        { "/a/c.txt\"", "/a/c.txt\"" },
        { "\"", "" },
        { "\"\"", "" },
    };
    for (const auto& [piece, path] : cases)
        EXPECT_EQ(DocumentPath(piece), path) << piece.toStdString();
}
