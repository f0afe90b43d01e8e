// "ZEL:" links from the frames of a Moxlet's page, through the real zeltool
// and browser engine: a frame of another site runs nothing and leaves a
// diagnostic naming its origin, while a frameset of the Moxlet's own pages
// runs its frames' links.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/ZeltoolProcess.h"
#include "tests/support/TestServers.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

const QMap<QString, QString> Html { { "Content-Type", "text/html" } };

// A Moxlet whose browser shows the page, run for a few seconds so that the
// page and its frames have loaded and sent their links.
ZeltoolRun RunMoxletShowing(const QString& page)
{
    MoxletFolder moxlet;
    moxlet.write("frames.zel",
        "TITLE 'Waiting'\r\nOBJECT BROWSER\r\n NAME pageView\r\n LOCATION '" + page.toUtf8()
            + "'\r\n WIDTH 300\r\n HEIGHT 200\r\nENDOBJECT\r\n");
    moxlet.write("events.txt", "wait 4000\n");
    const QTemporaryDir home;
    return RunZeltoolState(
        { "--events", moxlet.path("events.txt"), "--", moxlet.launch("frames.zel") }, ZeltoolEnvironment(home.path()));
}

// The browser's diagnostics; the window without a background has its own.
QStringList Diagnostics(const ZeltoolRun& run)
{
    QStringList messages;
    for (const QJsonValue& diagnostic : run.state["diagnostics"].toArray()) {
        if (diagnostic.toObject()["line"].toString() == "pageView")
            messages.append(diagnostic.toObject()["line"].toString() + ": " + diagnostic.toObject()["message"].toString());
    }
    return messages;
}

TEST(FrameLinks, AFrameOfAnotherSiteRunsNothingAndLeavesADiagnostic)
{
    TestHttpServer moxletSite;
    TestHttpServer otherSite;
    ASSERT_TRUE(moxletSite.isRunning() && otherSite.isRunning());
    const QString otherOrigin = QStringLiteral("http://127.0.0.1:%1").arg(otherSite.port());
    otherSite.setRoute({ .path = "/ad.html",
        .body = "<html><body><script>location.href = \"zel:TITLE 'Hacked';CACHELEVEL 2\";</script></body></html>",
        .headers = Html });
    moxletSite.setRoute({ .path = "/page.html",
        .body = "<html><body>page <iframe src='" + otherOrigin.toUtf8() + "/ad.html'></iframe></body></html>",
        .headers = Html });

    const ZeltoolRun run = RunMoxletShowing(moxletSite.url("/page.html"));

    ASSERT_EQ(run.exitCode, 0) << run.dump();
    EXPECT_EQ(run.mainWindow()["caption"].toString(), "Waiting") << run.dump();
    EXPECT_EQ(run.state["settings"].toObject()["cacheLevel"].toInt(), 1) << run.dump();
    EXPECT_EQ(Diagnostics(run),
        QStringList { "pageView: The \"ZEL:\" link zel:TITLE 'Hacked';CACHELEVEL 2 from a frame of the page runs nothing: "
                      "the page holds a frame of "
            + otherOrigin + ", not of the page's own origin." })
        << run.dump();
}

TEST(FrameLinks, AFramesetOfTheMoxletsOwnPagesRunsItsFramesLinks)
{
    MoxletFolder pages;
    pages.write(
        "frameset.html", R"(<html><frameset cols="50%,50%"><frame src="left.html"><frame src="right.html"></frameset></html>)");
    pages.write("left.html", R"(<html><body><script>location.href = "zel:TITLE 'From a frame'";</script></body></html>)");
    pages.write("right.html", "<html><body>right</body></html>");

    const ZeltoolRun run = RunMoxletShowing(pages.path("frameset.html"));

    ASSERT_EQ(run.exitCode, 0) << run.dump();
    EXPECT_EQ(run.mainWindow()["caption"].toString(), "From a frame") << run.dump();
    EXPECT_TRUE(Diagnostics(run).isEmpty()) << run.dump();
}

} // namespace
