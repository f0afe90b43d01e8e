#include "host/fetch/DocumentLoader.h"

#include "tests/fetch/TestHost.h"
#include <QStringList>

namespace {

// Each line's origin as "file:number", the file named without its folder.
QStringList OriginsOf(const LineOrigins& origins, const QString& folder)
{
    QStringList named;
    for (int n = 1; n <= origins.count(); ++n) {
        const LineOrigin origin = origins.at(n);
        named.append(QString(origin.file).remove(folder) + QLatin1Char(':') + QString::number(origin.number));
    }
    return named;
}

}

// The assembled text and where each of its lines came from, for scripts
// whose text is kept as read (CR LF throughout) and for those that depart
// from it at their start, in their middle or at their end.
TEST(LoadDocument, KeepsTheTextAndTheOriginOfEveryLine)
{
    struct Case {
        const char* name;
        QByteArray script;
        QString expected;
        QStringList origins;
    };
    const std::vector<Case> cases = {
        { "CR LF throughout", "A\r\nB\r\nC\r\n", "A\r\nB\r\nC\r\n", { "m.zel:1", "m.zel:2", "m.zel:3" } },
        { "no break after the last line", "A\r\nB", "A\r\nB\r\n", { "m.zel:1", "m.zel:2" } },
        { "a lone LF in the middle", "A\r\nB\nC\r\n", "A\r\nB\r\nC\r\n", { "m.zel:1", "m.zel:2", "m.zel:3" } },
        { "a lone CR in the middle", "A\r\nB\rC\r\nD\r\n", "A\r\nB\r\nC\r\nD\r\n",
            { "m.zel:1", "m.zel:2", "m.zel:3", "m.zel:4" } },
        { "empty lines leave the text", "A\r\n\r\n\r\nB\r\n", "A\r\nB\r\n", { "m.zel:1", "m.zel:4" } },
        { "a leading break keeps one empty line", "\r\nA\r\n", "\r\nA\r\n", { "m.zel:1", "m.zel:2" } },
        { "blank-only lines stay", "A\r\n \t\r\nB\r\n", "A\r\n \t\r\nB\r\n", { "m.zel:1", "m.zel:2", "m.zel:3" } },
        // Characters below CR that are no break, at each place of a run of four.
        { "control characters inside lines", "A\x0b\x01\x0c\r\nBC\t\x0b\r\n\x0b\r\n", "A\x0b\x01\x0c\r\nBC\t\x0b\r\n\x0b\r\n",
            { "m.zel:1", "m.zel:2", "m.zel:3" } },
        { "a dropped directive first", "%OTHER\r\nA\r\nB\r\n", "A\r\nB\r\n", { "m.zel:2", "m.zel:3" } },
        { "an include in the middle", "A\r\n%INCLUDE 'two.zel'\r\nB\r\n", "A\r\nONE\r\nTWO\r\nB\r\n",
            { "m.zel:1", "two.zel:1", "two.zel:2", "m.zel:3" } },
        { "an include first", "%INCLUDE 'two.zel'\r\nB\r\n", "ONE\r\nTWO\r\nB\r\n", { "two.zel:1", "two.zel:2", "m.zel:2" } },
        { "an include last, without a break", "A\r\n%INCLUDE 'two.zel'", "A\r\nONE\r\nTWO\r\n",
            { "m.zel:1", "two.zel:1", "two.zel:2" } },
        // The included file's leading break gives an empty line that the
        // interpreter drops: it has no origin of its own.
        { "an include with a leading break", "A\r\n%INCLUDE 'lead.zel'\r\nB\r\n", "A\r\n\r\nX\r\nB\r\n",
            { "m.zel:1", "lead.zel:2", "m.zel:3" } },
        { "an empty line before an include with a leading break", "A\r\n\r\n%INCLUDE 'lead.zel'\r\nB\r\n", "A\r\n\r\nX\r\nB\r\n",
            { "m.zel:1", "lead.zel:2", "m.zel:4" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost t;
        t.host.baseFolder = t.moxletFolder();
        t.write("two.zel", "ONE\r\nTWO\r\n");
        t.write("lead.zel", "\r\nX");
        t.write("m.zel", c.script);
        LineOrigins origins;
        EXPECT_EQ(LoadDocument(t.host, t.moxletFolder() + "m.zel", origins), c.expected);
        EXPECT_EQ(OriginsOf(origins, t.moxletFolder()), c.origins);
        EXPECT_TRUE(t.shown().empty());
    }
}
