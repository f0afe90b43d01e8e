// Every message box the reference for Moxlet authors quotes, shown by the
// real zeltool in the case the reference describes: the message is the one
// expected, the reference holds the sentence that describes it, and every
// text that sentence quotes is part of the message.
#include "tests/docs/ZeltoolRun.h"
#include "tests/support/TestServers.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString DocsFolder = QStringLiteral(ZEL_DOCS_DIR);
const QString CrLf = QStringLiteral("\r\n");

// The reference as one line of words: its sentences wrap anywhere.
QString ReferenceText()
{
    QFile file(DocsFolder + "/moxlets.md");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll()).simplified();
}

QString ReadErrorText(const QString& location)
{
    return "Could not open Moxlet!" + CrLf + CrLf + location + CrLf + CrLf + "appears to no longer exist!";
}

// A folder with files, the folder zeltool runs in.
struct Scene {
    QTemporaryDir folder;
    QString path(const QString& name) const { return folder.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

struct Expected {
    QStringList words;
    QString title;
    // Empty: the text depends on what the browser engine says.
    QString text;
};

struct Case {
    const char* name;
    // The reference's sentence, as one line.
    const char* reference;
    std::function<Expected(const Scene&, const TestHttpServer&)> prepare;
    QStringList events = {};
    bool offline = false;
};

bool CanMakeNetworkNamespace()
{
    QProcess probe;
    probe.start("unshare", { "--net", "--", "true" });
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases {
        { "no command line",
            "ZEL refuses to run without a command line (\"You cannot run this program standalone!\", title \"Error\")",
            [](const Scene&, const TestHttpServer&) {
                return Expected { {}, "Error", "You cannot run this program standalone!" };
            } },
        { "unknown option", "Any other option shows \"Unknown parameter: \" followed by the piece (title \"Jub Error\")",
            [](const Scene& scene, const TestHttpServer&) {
                scene.write("m.zel", "TITLE 'm'\r\n");
                scene.write("launch.txt", "m.zel\r\n");
                return Expected { { scene.path("launch.txt"), "-z" }, "Jub Error", "Unknown parameter: -z" };
            } },
        { "http launch document offline",
            "without a network connection ZEL says \"You are not connected to the internet. In order to view this Moxlet, "
            "you must connect first.\"",
            [](const Scene&, const TestHttpServer& http) {
                return Expected { { http.url("/launch.txt") }, "Connection Error",
                    "You are not connected to the internet. In order to view this Moxlet, you must connect first." };
            },
            {}, true },
        { "http launch document not found",
            "on any status other than 200 \"Could not open \" followed by the address, an empty line and \"Code: \" with the "
            "status (both titled \"Connection Error\")",
            [](const Scene&, const TestHttpServer& http) {
                return Expected { { http.url("/missing.txt") }, "Connection Error",
                    "Could not open " + http.url("/missing.txt") + CrLf + CrLf + "Code: 404" };
            } },
        { "launch document missing",
            "A launch document that cannot be read shows \"Could not open Moxlet!\", its path, \"appears to no longer "
            "exist!\" (title \"Read Error\")",
            [](const Scene& scene, const TestHttpServer&) {
                return Expected { { scene.path("none.txt") }, "Read Error", ReadErrorText(scene.path("none.txt")) };
            } },
        { "empty launch document named with its folder",
            "An empty launch document names its own folder: it shows that \"Read Error\" with the folder's path",
            [](const Scene& scene, const TestHttpServer&) {
                scene.write("sub/empty.txt", "");
                return Expected { { scene.path("sub/empty.txt") }, "Read Error", ReadErrorText(scene.path("sub") + "/") };
            } },
        { "empty launch document named without a folder",
            "\"An error occured while reading the Moxlet!\" (title \"General Error\") only when it was named without a folder",
            [](const Scene& scene, const TestHttpServer&) {
                scene.write("empty.txt", "");
                return Expected { { "empty.txt" }, "General Error", "An error occured while reading the Moxlet!" };
            } },
        { "script missing",
            "A script that cannot be read shows \"Read Error\" (\"Could not open Moxlet!\", the location, \"appears to no "
            "longer exist!\")",
            [](const Scene& scene, const TestHttpServer&) {
                scene.write("launch.txt", "gone.zel\r\n");
                return Expected { { scene.path("launch.txt") }, "Read Error", ReadErrorText(scene.path("gone.zel")) };
            } },
        { "include missing",
            "A file that cannot be read shows \"Read Error\" (\"Could not open Moxlet!\", the location, \"appears to no "
            "longer exist!\")",
            [](const Scene& scene, const TestHttpServer&) {
                scene.write("m.zel", "%INCLUDE 'gone.zel'\r\nTITLE 'm'\r\n");
                scene.write("launch.txt", "m.zel\r\n");
                return Expected { { scene.path("launch.txt") }, "Read Error", ReadErrorText(scene.path("gone.zel")) };
            } },
        { "invalid object kind", "Any other kind shows a message titled \"Parse Error\" with the line and \"Invalid Object\"",
            [](const Scene& scene, const TestHttpServer&) {
                scene.write("m.zel", "OBJECT THING\r\nENDOBJECT\r\n");
                scene.write("launch.txt", "m.zel\r\n");
                return Expected { { scene.path("launch.txt") }, "Parse Error", "OBJECT THING\n\nInvalid Object" };
            } },
        { "script error of a page", "TRUE shows the pages' script errors in a message titled \"Script Error\"",
            [](const Scene& scene, const TestHttpServer&) {
                scene.write("page.html", "<html><body><script>undefinedFunction();</script></body></html>");
                scene.write("m.zel",
                    "OBJECT BROWSER\r\n NAME view\r\n LOCATION 'page.html'\r\n WIDTH 100\r\n HEIGHT 60\r\n JSERRORS TRUE\r\n"
                    "ENDOBJECT\r\n");
                scene.write("launch.txt", "m.zel\r\n");
                return Expected { { scene.path("launch.txt") }, "Script Error", QString() };
            },
            { "wait 5000" } },
    };
    return cases;
}

TEST(ReferenceMessages, EachQuotedMessageIsTheOneShown)
{
    const QString reference = ReferenceText();
    TestHttpServer http;
    ASSERT_TRUE(http.isRunning());
    http.setRoute({ .path = "/missing.txt", .status = 404, .body = "no" });
    const bool canGoOffline = CanMakeNetworkNamespace();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const QString sentence = QString::fromUtf8(c.reference);
        EXPECT_TRUE(reference.contains(sentence)) << "the reference does not say: " << c.reference;
        if (c.offline && !canGoOffline) {
            ADD_FAILURE() << "no network namespace can be made for the offline case";
            continue;
        }
        const Scene scene;
        const Expected expected = c.prepare(scene, http);
        QStringList arguments { "state" };
        if (!c.events.isEmpty()) {
            scene.write("events.txt", c.events.join('\n').toUtf8() + "\n");
            arguments << "--events" << scene.path("events.txt");
        }
        arguments << "--" << expected.words;
        const ZeltoolHome home;
        const ZeltoolRun run = RunZeltool(
            arguments, home, scene.folder.path(), c.offline ? QStringList { "unshare", "--net", "--" } : QStringList());
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QJsonArray messages = run.state.value("messages").toArray();
        ASSERT_FALSE(messages.isEmpty());
        const QJsonObject shown = messages.first().toObject();
        const QString title = shown.value("title").toString();
        const QString text = shown.value("text").toString();
        EXPECT_EQ(title.toStdString(), expected.title.toStdString());
        if (!expected.text.isEmpty()) {
            EXPECT_EQ(text.toStdString(), expected.text.toStdString());
        }
        // What the sentence quotes is the message's own text.
        for (const QRegularExpressionMatch& quote : QRegularExpression("\"([^\"]+)\"").globalMatch(sentence)) {
            const QString quoted = quote.captured(1);
            EXPECT_TRUE(title == quoted || text.contains(quoted)) << "the message does not hold " << quoted.toStdString();
        }
    }
}

} // namespace
