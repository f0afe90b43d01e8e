// A Moxlet script opened as the launch document (a double click on a .zel
// file) runs as the script itself, through the real zeltool; a launch
// document that names a script keeps naming it.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/ZeltoolProcess.h"
#include "tests/support/TestServers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

ZeltoolRun RunZeltool(const QString& workingFolder, const QString& document)
{
    const QTemporaryDir home;
    return RunZeltoolState({ document }, ZeltoolEnvironment(home.path()), workingFolder);
}

QString Messages(const QJsonObject& state)
{
    QStringList texts;
    for (const QJsonValue& message : state["messages"].toArray())
        texts.append(message.toObject()["title"].toString() + ": " + message.toObject()["text"].toString());
    return texts.join(" | ");
}

struct DocumentCase {
    const char* name;
    const char* document; // the text of "open.zel"
    const char* caption; // frmMain's caption afterwards, "" when none is expected
    const char* messages; // the message boxes, with the folder written as {}
};

void PrintTo(const DocumentCase& row, std::ostream* out) { *out << row.name; }

class LaunchDocumentText : public ::testing::TestWithParam<DocumentCase> { };

// The folder holds "named.zel", a script whose caption says it ran, and
// "more.zel" to include.
TEST_P(LaunchDocumentText, RunsAsTheScriptOnlyWhenItIsOneAndNamesNoFile)
{
    const DocumentCase& row = GetParam();
    MoxletFolder moxlet;
    moxlet.write("named.zel", "TITLE 'Named script'\r\n");
    moxlet.write("more.zel", "TITLE 'Included'\r\n");
    moxlet.write("open.zel", row.document);

    const ZeltoolRun run = RunZeltool(moxlet.folder(), moxlet.path("open.zel"));

    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject main = run.state["windows"].toObject()["frmMain"].toObject();
    if (*row.caption != '\0') {
        EXPECT_EQ(main["caption"].toString(), row.caption);
    }
    EXPECT_EQ(Messages(run.state), QString(row.messages).replace("{}", moxlet.folder()));
    if (*row.messages == '\0') {
        EXPECT_EQ(run.state["settings"].toObject()["baseFolder"].toString(), moxlet.folder());
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, LaunchDocumentText,
    ::testing::Values(DocumentCase { "Comment", "# a Moxlet\r\nTITLE 'Itself'\r\n", "Itself", "" },
        DocumentCase { "BlankLinesThenStatement", "\r\n   \r\n\tTITLE 'Itself'\r\n", "Itself", "" },
        DocumentCase { "KeywordAtTheEndOfTheLine", "alwaysontop\r\nTITLE 'Itself'\r\n", "Itself", "" },
        DocumentCase { "KeywordThenEquals", "CACHELEVEL=2\r\nTITLE 'Itself'\r\n", "Itself", "" },
        DocumentCase { "Include", "%include 'more.zel'\r\n", "Included", "" },
        DocumentCase { "NamesAScript", "named.zel\r\n", "Named script", "" },
        DocumentCase { "NamesAScriptThatLooksLikeAStatement", "named.zel, TITLE 'x'\r\n", "Named script", "" },
        DocumentCase { "NamesAMissingExitZel", "exit.zel\r\n", "",
            "Read Error: Could not open Moxlet!\r\n\r\n{}exit.zel\r\n\r\nappears to no longer exist!" },
        DocumentCase { "KeywordRunOnIntoAWord", "EXITNOW\r\n", "",
            "Read Error: Could not open Moxlet!\r\n\r\n{}EXITNOW\r\n\r\nappears to no longer exist!" }),
    [](const ::testing::TestParamInfo<DocumentCase>& row) { return std::string(row.param.name); });

// The reference's demo script, given as the document, from its own folder
// and from the working folder above it.
TEST(ScriptAsDocument, TheDemoScriptOpensAsItsOwnLaunchDocument)
{
    const QString demo = QStringLiteral(ZEL_SOURCE_DIR "/examples/demo/");
    for (const auto& [workingFolder, document] : { std::pair { demo, demo + "demo.zel" },
             std::pair { QStringLiteral(ZEL_SOURCE_DIR "/examples"), QStringLiteral("demo/demo.zel") } }) {
        SCOPED_TRACE(document.toStdString());
        const ZeltoolRun run = RunZeltool(workingFolder, document);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(Messages(run.state), "");
        EXPECT_EQ(run.state["windows"].toObject()["frmMain"].toObject()["caption"].toString(), "ZEL Demo");
        EXPECT_EQ(run.state["settings"].toObject()["baseFolder"].toString(), demo);
    }
}

// A document from an HTTP server names its script with its whole body, as
// it always has: a script served as the document is no script location.
TEST(ScriptAsDocument, AnHttpDocumentStillNamesTheScript)
{
    TestHttpServer http;
    ASSERT_TRUE(http.isRunning());
    http.setRoute({ .path = "/open.zel", .body = "# a Moxlet\r\n" });
    const ZeltoolRun run = RunZeltool(QDir::tempPath(), http.url("/open.zel"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(Messages(run.state).startsWith("Read Error: Could not open Moxlet!")) << Messages(run.state).toStdString();
    EXPECT_TRUE(Messages(run.state).contains("# a Moxlet")) << Messages(run.state).toStdString();
}

} // namespace
