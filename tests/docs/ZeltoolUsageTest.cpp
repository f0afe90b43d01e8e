// zeltool's usage and its standard error: --help tells the truth about every
// option and action and goes to stdout, a bad usage goes to stderr, and a
// Moxlet with a browser and a shaped window leaves stderr to zeltool alone.
#include "tests/docs/ZeltoolRun.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ExamplesFolder = QStringLiteral(ZEL_EXAMPLES_DIR);
constexpr int BadUsage = 2;

QString Usage()
{
    const ZeltoolHome home;
    return QString::fromUtf8(RunZeltool({ "--help" }, home).output);
}

// The lines of one part of the usage: those after its title line up to the
// next blank line.
QStringList UsagePart(const QString& usage, const QString& title)
{
    QStringList part;
    bool inPart = false;
    for (const QString& line : usage.split('\n')) {
        if (line.startsWith(title))
            inPart = true;
        else if (inPart && line.trimmed().isEmpty())
            break;
        else if (inPart)
            part.append(line);
    }
    return part;
}

// The words an entry of the usage begins with: "--help, -h" gives both.
QStringList EntryWords(const QStringList& entries)
{
    QStringList words;
    const QRegularExpression word("^  ([^\\s,]+)(?:, (\\S+))?");
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = word.match(entry);
        if (!match.hasMatch())
            continue;
        words.append(match.captured(1));
        if (!match.captured(2).isEmpty())
            words.append(match.captured(2));
    }
    return words;
}

QStringList ActionWords() { return EntryWords(UsagePart(Usage(), "Actions of an events file")); }
QStringList OptionWords() { return EntryWords(UsagePart(Usage(), "Options:")); }

// zeltool(1) as a reader sees it: rendered to plain text.
QString ManualText()
{
    QProcess groff;
    groff.start("groff", { "-man", "-Tutf8", "-P-cbou", QStringLiteral(ZEL_DOCS_DIR) + "/man/zeltool.1" });
    if (!groff.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(groff.readAllStandardOutput());
}

QString FirstLaunch() { return ExamplesFolder + "/first/launch.txt"; }

TEST(ZeltoolUsage, HelpGoesToStdoutAndExitsZero)
{
    for (const QStringList& arguments : { QStringList { "--help" }, QStringList { "-h" }, QStringList { "state", "--help" },
             QStringList { "state", "--events", "x", "--help" } }) {
        const ZeltoolHome home;
        const ZeltoolRun run = RunZeltool(arguments, home);
        EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.output.startsWith("usage: zeltool state")) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.errors.toStdString(), "") << arguments.join(' ').toStdString();
    }
}

TEST(ZeltoolUsage, BadUsageGoesToStderrAndExitsTwo)
{
    for (const QStringList& arguments : { QStringList {}, QStringList { "frobnicate" }, QStringList { "state", "--events" },
             QStringList { "state", "--shot", "" }, QStringList { "state", "--evnts", "x", FirstLaunch() } }) {
        const ZeltoolHome home;
        const ZeltoolRun run = RunZeltool(arguments, home);
        EXPECT_EQ(run.exitCode, BadUsage) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.output.toStdString(), "") << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.errors.startsWith("usage: zeltool state")) << run.errors.toStdString();
    }
}

// Every option the usage lists is one zeltool takes; the usage lists them
// all, so the manual page must too.
TEST(ZeltoolUsage, ListsOptionsThatZeltoolTakes)
{
    const QStringList options = OptionWords();
    ASSERT_TRUE(options.contains("--events") && options.contains("--verbose")) << options.join(' ').toStdString();
    const QTemporaryDir shots;
    QFile events(shots.filePath("events"));
    ASSERT_TRUE(events.open(QIODevice::WriteOnly));
    events.close();
    const QString manual = ManualText();
    for (const QString& option : options) {
        QStringList arguments { "state", option };
        if (option == "--events")
            arguments << events.fileName();
        else if (option == "--shot")
            arguments << shots.path();
        if (option != "--")
            arguments << "--";
        arguments << FirstLaunch();
        const ZeltoolHome home;
        const ZeltoolRun run = RunZeltool(arguments, home);
        EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << "\n" << run.errors.toStdString();
        EXPECT_TRUE(manual.contains(QRegularExpression("(^|\\s)" + QRegularExpression::escape(option) + "(\\s|,|$)")))
            << option.toStdString() << " is not in zeltool(1)";
    }
}

// Every action the usage lists is one an events file may hold, and the
// manual page names it.
TEST(ZeltoolUsage, ListsActionsThatEventsFilesTake)
{
    const QStringList actions = ActionWords();
    ASSERT_TRUE(actions.contains("click") && actions.contains("navigate")) << actions.join(' ').toStdString();
    const QTemporaryDir folder;
    QFile events(folder.filePath("events"));
    ASSERT_TRUE(events.open(QIODevice::WriteOnly));
    for (const QString& action : actions) {
        if (action != "close")
            events.write(action.toUtf8() + " helloButton\n");
    }
    events.close();
    const ZeltoolHome home;
    const ZeltoolRun run = RunZeltool({ "state", "--events", events.fileName(), FirstLaunch() }, home);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.errors.contains("is no action")) << run.errors.toStdString();

    const QString manual = ManualText();
    for (const QString& action : actions)
        EXPECT_TRUE(manual.contains(QRegularExpression("\\b" + action + "\\b")))
            << action.toStdString() << " is not in zeltool(1)";
}

// A browser starts the engine, which talks about its start-up and its
// graphics, and a shaped window makes the offscreen platform say it cannot
// cut windows: none of it reaches stderr unless --verbose asks for it, and
// stdout is the same either way.
TEST(ZeltoolStderr, HoldsNoEngineChatterUnlessVerbose)
{
    const QString demo = QStringLiteral(ZEL_EXAMPLES_DIR) + "/../demo/demo.txt";
    const ZeltoolHome home;
    const ZeltoolRun quiet = RunZeltool({ "state", demo }, home);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.errors.toStdString();
    ASSERT_FALSE(quiet.state.isEmpty());
    EXPECT_EQ(quiet.errors.toStdString(), "");

    const ZeltoolRun verbose = RunZeltool({ "state", "--verbose", demo }, home);
    ASSERT_EQ(verbose.exitCode, 0);
    EXPECT_TRUE(verbose.errors.contains("This plugin does not support setting window masks")) << verbose.errors.toStdString();
    EXPECT_EQ(verbose.output.toStdString(), quiet.output.toStdString());
}

// zeltool's own reports still reach stderr.
TEST(ZeltoolStderr, KeepsZeltoolsOwnReports)
{
    const QTemporaryDir folder;
    QFile events(folder.filePath("events"));
    ASSERT_TRUE(events.open(QIODevice::WriteOnly));
    events.write("click nosuchButton\n");
    events.close();
    const ZeltoolHome home;
    const ZeltoolRun run = RunZeltool({ "state", "--events", events.fileName(), FirstLaunch() }, home);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors.toStdString(), "zeltool: events line 1: \"click\" names an unknown object \"nosuchButton\"; skipped\n");
}

} // namespace
