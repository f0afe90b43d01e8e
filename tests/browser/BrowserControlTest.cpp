// The real browser, made through the plugin loader on a real window, loading
// real pages from the disk and from an HTTP server on 127.0.0.1.
#include "platform/Controls.h"
#include "platform/qt/BrowserLoader.h"
#include "tests/support/TestServers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An upper limit for a single wait. Waits end as soon as their condition holds, so just a failing
// one takes the full 20 seconds.
constexpr int WaitMilliseconds = 20000;

// Runs events until the condition holds; false when the wait ran out.
template <typename Condition> bool WaitFor(Condition condition)
{
    QDeadlineTimer deadline(WaitMilliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // Asked once more, since the last pass of events may have fulfilled it just as the time ran
    // out. The condition is therefore called repeatedly and must not change anything.
    return condition();
}

// Makes the row's name the end of the test's name, as in ".../LocalClick". GoogleTest wants these
// names unique within a suite and made of letters, digits or underscores.
template <typename Row> std::string RowName(const ::testing::TestParamInfo<Row>& row) { return row.param.name; }

// What the browser told the host.
struct Seen {
    QStringList beforeNavigate;
    // LocationURL as navigateComplete found it, one entry per completion.
    QStringList completedAt;
    QStringList scriptErrors;
    // "address from origins" for every frame link that ran nothing.
    QStringList refusedFrameLinks;
};

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_window.resize(480, 360);
        m_window.show();
        m_browser.reset(LoadBrowserControl(&m_window, 1));
        ASSERT_NE(m_browser, nullptr) << "the browser plugin could not be loaded";
        m_browser->setLeft(10);
        m_browser->setTop(20);
        m_browser->setWidth(400);
        m_browser->setHeight(300);
        m_browser->setVisible(true);
        m_browser->setBrowserEvents({
            .beforeNavigate =
                [this](const QString& url, bool& cancel) {
                    m_seen.beforeNavigate.append(url);
                    if (m_onBeforeNavigate)
                        m_onBeforeNavigate(url, cancel);
                },
            .navigateComplete = [this] { m_seen.completedAt.append(m_browser->LocationURL()); },
            .scriptError = [this](const QString& message) { m_seen.scriptErrors.append(message); },
            .frameLinkRefused
            = [this](const QString& url,
                  const QString& frameOrigin) { m_seen.refusedFrameLinks.append(url + " from " + frameOrigin); },
        });
    }

    // The page of links and its frame on the disk; returns the page's path.
    QString writeLinkPage();

    QString writePage(const QString& name, const QByteArray& html)
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
        // The file is closed on return, which writes out its buffer, so the page is complete on
        // the disk before a caller loads it.
        return file.fileName();
    }

    // Navigates and waits until that navigation has completed.
    void navigateAndWait(const QString& address)
    {
        // Taken before Navigate, so that a completion is counted however soon it comes, and those
        // of earlier pages are not mistaken for it.
        const qsizetype completed = m_seen.completedAt.size();
        m_browser->Navigate(address);
        // A failed ASSERT leaves just this helper; the calling test records the failure and goes
        // on.
        ASSERT_TRUE(WaitFor([&] { return m_seen.completedAt.size() > completed; }))
            << "no navigateComplete for " << address.toStdString();
    }

    // Reaches past BrowserControl to the Qt view below the window. The pointer is not checked, so
    // the browser must have been loaded.
    QWebEnginePage& page() { return *m_window.findChild<QWebEngineView*>()->page(); }

    // Runs script in the page and waits for its result, so that everything
    // the page did before has reached the host.
    QVariant runJavaScript(const QString& script)
    {
        QVariant result;
        bool done = false;
        page().runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(WaitFor([&] { return done; })) << "the page did not run " << script.toStdString();
        // One more pass for events that were queued by the time the result came.
        QCoreApplication::processEvents();
        return result;
    }

    // Members are destroyed from the last to the first: the browser goes before the window it was
    // made on, and the folder with the pages goes after both.
    QTemporaryDir m_folder;
    QWidget m_window;
    std::unique_ptr<BrowserControl> m_browser;
    Seen m_seen;
    // Empty unless a test sets it. Tests set it after their first page has loaded, so that page is
    // not cancelled or counted by it.
    std::function<void(const QString&, bool&)> m_onBeforeNavigate;
};

const QByteArray LinkFrame = R"(<html><body><a id="exit" href="zel:FRAME">in a frame</a></body></html>)";

const QByteArray LinkPage = R"(<html><body>
<a id="exit" href="ZEL:EXIT">leave</a>
<a id="statements" href="zel:myButton.HIDE;TITLE 'a;b'">two statements</a>
<iframe id="frame" src="frame.html"></iframe>
</body></html>)";

QString BrowserTest::writeLinkPage()
{
    writePage("frame.html", LinkFrame);
    return writePage("links.html", LinkPage);
}

TEST_F(BrowserTest, LoadsALocalPageAndHoldsItsAddressWhenTheNavigationCompletes)
{
    const QString path = writePage("page.html", "<html><body>hello</body></html>");
    const QString url = QUrl::fromLocalFile(path).toString();

    navigateAndWait(path);

    EXPECT_EQ(m_seen.beforeNavigate, QStringList { url });
    EXPECT_EQ(m_seen.completedAt, QStringList { url });
    EXPECT_EQ(m_browser->LocationURL(), url);
}

TEST_F(BrowserTest, AnEmptyAddressShowsABlankPage)
{
    // The empty address must still complete, or this wait would fail.
    navigateAndWait("");
    EXPECT_EQ(m_browser->LocationURL(), "about:blank");
}

// One way to follow a zel: link: from a page on the disk or over HTTP, by a click or by a script.
struct ZelLinkCase {
    const char* name;
    bool overHttp;
    const char* activation; // script run in the page
    const char* expectedAddress;
};

// GoogleTest finds this by its name and prints the row's name in failure messages instead of its
// raw bytes.
void PrintTo(const ZelLinkCase& row, std::ostream* out) { *out << row.name; }

class ZelLinkTest : public BrowserTest, public ::testing::WithParamInterface<ZelLinkCase> { };

TEST_P(ZelLinkTest, ReachesBeforeNavigateAndACancelKeepsThePage)
{
    const ZelLinkCase& row = GetParam();
    TestHttpServer server;
    QString address;
    if (row.overHttp) {
        ASSERT_TRUE(server.isRunning());
        server.setRoute({ .path = "/links.html", .body = LinkPage, .headers = { { "Content-Type", "text/html" } } });
        server.setRoute({ .path = "/frame.html", .body = LinkFrame, .headers = { { "Content-Type", "text/html" } } });
        address = server.url("/links.html");
    } else {
        address = writeLinkPage();
    }
    // The frame's link is looked at once its document is there.
    navigateAndWait(address);
    ASSERT_TRUE(WaitFor([&] {
        return runJavaScript("(function () { const d = document.getElementById('frame').contentDocument;"
                             " return !!(d && d.getElementById('exit')); })()")
            .toBool();
    }));
    const QString pageUrl = m_browser->LocationURL();
    bool zelSeen = false;
    m_onBeforeNavigate = [&](const QString& url, bool& cancel) {
        if (url.left(4).toUpper() == "ZEL:") {
            zelSeen = true;
            cancel = true;
        }
    };
    const qsizetype completed = m_seen.completedAt.size();

    runJavaScript(row.activation);
    ASSERT_TRUE(WaitFor([&] { return zelSeen; })) << "the zel: link never reached beforeNavigate";

    EXPECT_EQ(m_seen.beforeNavigate.last(), row.expectedAddress);
    EXPECT_EQ(runJavaScript("location.href").toString(), pageUrl);
    EXPECT_EQ(m_browser->LocationURL(), pageUrl);
    EXPECT_EQ(m_seen.completedAt.size(), completed) << "a cancelled navigation does not complete";
}

INSTANTIATE_TEST_SUITE_P(Links, ZelLinkTest,
    ::testing::Values(ZelLinkCase { "LocalClick", false, "document.getElementById('exit').click()", "zel:EXIT" },
        ZelLinkCase { "LocalScript", false, "location.href = 'Zel:EXIT'", "zel:EXIT" },
        ZelLinkCase {
            "LocalStatements", false, "document.getElementById('statements').click()", "zel:myButton.HIDE;TITLE 'a;b'" },
        ZelLinkCase { "LocalLinkInAFrame", false,
            "document.getElementById('frame').contentDocument.getElementById('exit').click()", "zel:FRAME" },
        ZelLinkCase { "HttpClick", true, "document.getElementById('exit').click()", "zel:EXIT" },
        ZelLinkCase { "HttpScript", true, "location.href = 'ZEL:EXIT'", "zel:EXIT" },
        ZelLinkCase { "HttpLinkInAFrame", true, "document.getElementById('frame').contentDocument.getElementById('exit').click()",
            "zel:FRAME" },
        ZelLinkCase { "HttpStatements", true, "document.getElementById('statements').click()", "zel:myButton.HIDE;TITLE 'a;b'" }),
    RowName<ZelLinkCase>);

TEST_F(BrowserTest, AZelLinkThatIsNotCancelledLeavesThePageAsItWas)
{
    const QString path = writeLinkPage();
    navigateAndWait(path);
    const QString pageUrl = m_browser->LocationURL();

    runJavaScript("document.getElementById('exit').click()");
    ASSERT_TRUE(WaitFor([&] { return m_seen.beforeNavigate.last() == "zel:EXIT"; }));

    EXPECT_EQ(runJavaScript("location.href").toString(), pageUrl);
    const QString next = writePage("next.html", "<html><body>next</body></html>");
    navigateAndWait(next);
    EXPECT_EQ(m_browser->LocationURL(), QUrl::fromLocalFile(next).toString());
}

TEST_F(BrowserTest, ACancelStopsANavigationToAnotherPage)
{
    const QString first = writePage("first.html", R"(<html><body><a id="on" href="second.html">on</a></body></html>)");
    // The target really exists, so a cancel without effect would show as a changed address and not
    // as a failed load.
    writePage("second.html", "<html><body>second</body></html>");
    navigateAndWait(first);
    // The announced address is the full one, with the relative link resolved against the first
    // page's folder.
    const QString secondUrl = QUrl::fromLocalFile(m_folder.filePath("second.html")).toString();
    // Cancels whatever comes, which is why the first page had to load before.
    m_onBeforeNavigate = [](const QString&, bool& cancel) { cancel = true; };

    runJavaScript("document.getElementById('on').click()");
    ASSERT_TRUE(WaitFor([&] { return m_seen.beforeNavigate.last() == secondUrl; }));

    EXPECT_EQ(runJavaScript("location.href").toString(), QUrl::fromLocalFile(first).toString());
    EXPECT_EQ(m_browser->LocationURL(), QUrl::fromLocalFile(first).toString());
}

TEST_F(BrowserTest, AServerRedirectRaisesBeforeNavigateForBothAddresses)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isRunning());
    server.setRoute({ .path = "/old.html", .status = 302, .headers = { { "Location", server.url("/new.html") } } });
    server.setRoute(
        { .path = "/new.html", .body = "<html><body>new</body></html>", .headers = { { "Content-Type", "text/html" } } });

    navigateAndWait(server.url("/old.html"));

    // The list is compared whole, so each address must be announced once, the redirecting one
    // first.
    EXPECT_EQ(m_seen.beforeNavigate, (QStringList { server.url("/old.html"), server.url("/new.html") }));
    EXPECT_EQ(m_browser->LocationURL(), server.url("/new.html"));
}

TEST_F(BrowserTest, GoingThroughTheHistoryWithoutPagesThereRaisesBrowserError)
{
    // Nothing has been loaded yet. The error must come out of the call itself, not later through
    // an event.
    EXPECT_THROW(m_browser->GoBack(), BrowserError);
    EXPECT_THROW(m_browser->GoForward(), BrowserError);
    navigateAndWait(writePage("only.html", "<html><body>only</body></html>"));
    // A single page in the history still has no neighbour on either side, so both calls must go on
    // failing.
    EXPECT_THROW(m_browser->GoBack(), BrowserError);
    EXPECT_THROW(m_browser->GoForward(), BrowserError);
}

TEST_F(BrowserTest, BackAndForwardReturnToThePagesAndAreNavigationsToo)
{
    const QString first = QUrl::fromLocalFile(writePage("first.html", "<html><body>1</body></html>")).toString();
    const QString second = QUrl::fromLocalFile(writePage("second.html", "<html><body>2</body></html>")).toString();
    // These are file URLs, where other tests pass plain paths; Navigate takes both.
    navigateAndWait(first);
    navigateAndWait(second);

    // GoBack does not run through navigateAndWait, so the completions are counted by hand, again
    // from before the call.
    qsizetype completed = m_seen.completedAt.size();
    m_browser->GoBack();
    ASSERT_TRUE(WaitFor([&] { return m_seen.completedAt.size() > completed; }));
    EXPECT_EQ(m_browser->LocationURL(), first);
    // A step through the history is announced like a link, so a host could see it beforehand.
    EXPECT_EQ(m_seen.beforeNavigate.last(), first);

    completed = m_seen.completedAt.size();
    m_browser->GoForward();
    ASSERT_TRUE(WaitFor([&] { return m_seen.completedAt.size() > completed; }));
    EXPECT_EQ(m_browser->LocationURL(), second);
    EXPECT_EQ(m_seen.beforeNavigate.last(), second);
}

TEST_F(BrowserTest, RefreshLoadsThePageAgain)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isRunning());
    // "no-store" forbids the browser to keep the page, so a reload has to ask the server again.
    server.setRoute({ .path = "/page.html",
        .body = "<html><body>p</body></html>",
        .headers = { { "Content-Type", "text/html" }, { "Cache-Control", "no-store" } } });
    navigateAndWait(server.url("/page.html"));
    const qsizetype completed = m_seen.completedAt.size();

    m_browser->Refresh();

    ASSERT_TRUE(WaitFor([&] { return m_seen.completedAt.size() > completed; }));
    // One request from the first load and one from the refresh.
    EXPECT_EQ(server.count("GET /page.html"), 2);
}

TEST_F(BrowserTest, StopEndsAPageThatIsStillLoadingWithoutCompletingIt)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isRunning());
    // The delay of 30 seconds is longer than the 20 seconds a wait lasts. If loading ends within
    // the wait, the server's answer cannot be the reason.
    server.setRoute({ .path = "/slow.html",
        .body = "<html><body>slow</body></html>",
        .headers = { { "Content-Type", "text/html" } },
        .delaySeconds = 30 });
    // Follows the page's own signals, because a stopped load leaves no trace in m_seen.completedAt
    // to wait for.
    bool loading = false;
    QObject::connect(&page(), &QWebEnginePage::loadStarted, [&] { loading = true; });
    QObject::connect(&page(), &QWebEnginePage::loadFinished, [&] { loading = false; });
    m_browser->Navigate(server.url("/slow.html"));
    // Waits for the request to reach the server too, so Stop meets a load that is truly under way.
    ASSERT_TRUE(WaitFor([&] { return loading && server.count("GET /slow.html") == 1; }));

    m_browser->Stop();

    ASSERT_TRUE(WaitFor([&] { return !loading; })) << "the page went on loading";
    // This test loads no other page, so one entry would already mean the stopped page was reported
    // as complete.
    EXPECT_TRUE(m_seen.completedAt.isEmpty());
}

// A "zel:" link whose statements navigate the same browser.
TEST_F(BrowserTest, NavigatingFromInsideBeforeNavigateGoesToTheNewAddress)
{
    navigateAndWait(writeLinkPage());
    const QString target = QUrl::fromLocalFile(writePage("target.html", "<html><body>target</body></html>")).toString();
    m_onBeforeNavigate = [&](const QString& url, bool& cancel) {
        if (url == "zel:EXIT") {
            cancel = true;
            m_browser->Navigate(m_folder.filePath("target.html"));
        }
    };
    const qsizetype completed = m_seen.completedAt.size();

    runJavaScript("document.getElementById('exit').click()");

    ASSERT_TRUE(WaitFor([&] { return m_seen.completedAt.size() > completed; }))
        << "announced: " << m_seen.beforeNavigate.join(", ").toStdString() << "; at: " << m_browser->LocationURL().toStdString();
    EXPECT_EQ(m_browser->LocationURL(), target);
    EXPECT_EQ(m_seen.beforeNavigate.mid(1), (QStringList { "zel:EXIT", target }));
}

// A page body, whether the browser is silent, and whether the host should hear of an error.
struct ScriptErrorCase {
    const char* name;
    bool silent;
    const char* body;
    bool reported;
};

void PrintTo(const ScriptErrorCase& row, std::ostream* out) { *out << row.name; }

class ScriptErrorTest : public BrowserTest, public ::testing::WithParamInterface<ScriptErrorCase> { };

TEST_P(ScriptErrorTest, IsReportedOnlyWhenNotSilent)
{
    const ScriptErrorCase& row = GetParam();
    // Set before the page loads, because its script already runs during the load.
    m_browser->setSilent(row.silent);
    navigateAndWait(writePage("errors.html", QByteArray("<html><body>") + row.body + "</body></html>"));
    // The result of this script comes after what the page did before it, so an empty list below
    // means that no error was reported, not that one is still on its way.
    runJavaScript("1");

    if (row.reported) {
        ASSERT_TRUE(WaitFor([&] { return !m_seen.scriptErrors.isEmpty(); }));
        // The message must name both what failed and the page it failed on.
        EXPECT_TRUE(m_seen.scriptErrors.first().contains("noSuchFunction")) << m_seen.scriptErrors.first().toStdString();
        EXPECT_TRUE(m_seen.scriptErrors.first().contains("errors.html")) << m_seen.scriptErrors.first().toStdString();
    } else {
        EXPECT_TRUE(m_seen.scriptErrors.isEmpty()) << m_seen.scriptErrors.join('\n').toStdString();
    }
}

// Calling an undefined function throws an error that nothing in the page catches.
const char* const FailingScript = "<script>noSuchFunction();</script>";

// The console row logs the same word the failing script causes, so it can pass only if the browser
// tells uncaught errors from logged ones by more than their text.
INSTANTIATE_TEST_SUITE_P(Pages, ScriptErrorTest,
    ::testing::Values(ScriptErrorCase { "NotSilent", false, FailingScript, true },
        ScriptErrorCase { "Silent", true, FailingScript, false },
        ScriptErrorCase { "ConsoleErrorIsNoScriptError", false, "<script>console.error('noSuchFunction');</script>", false }),
    RowName<ScriptErrorCase>);

TEST_F(BrowserTest, IsMadeHiddenAndTakesItsPlaceVisibilityAndMask)
{
    // A second browser beside the fixture's own, on the same window and with another index.
    std::unique_ptr<BrowserControl> second(LoadBrowserControl(&m_window, 2));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->index(), 2);
    second->setTag(7);
    EXPECT_EQ(second->tag(), 7);
    second->setLeft(5);
    second->setTop(6);
    second->setWidth(70);
    second->setHeight(80);
    second->setVisible(true);
    const QRegion region(QRect(0, 0, 30, 40));
    second->setMask(region);

    // The setters are checked on the Qt view itself, not just on what the control reports back.
    auto views = m_window.findChildren<QWebEngineView*>();
    ASSERT_EQ(views.size(), 2);
    QWebEngineView* view = views.last();
    // Left, top, width and height were set one at a time and must add up to this rectangle.
    EXPECT_EQ(view->geometry(), QRect(5, 6, 70, 80));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->mask(), region);
    EXPECT_EQ(second->mask(), region);

    // Taking the mask away has two faces: the Qt view reports an empty region, which means
    // unmasked, while the control reports no value at all.
    second->setMask(std::nullopt);
    second->setVisible(false);
    EXPECT_TRUE(view->mask().isEmpty());
    EXPECT_FALSE(second->mask().has_value());
    EXPECT_FALSE(view->isVisible());
}

// A frame's "zel:" navigation runs nothing while the page holds a frame of
// another origin or an opaque one, with no user action needed to send it;
// the refusal names that frame's origin. {other} stands for the second
// server's origin.
struct HostileFrameCase {
    const char* name;
    const char* frame;
    const char* refused;
};

void PrintTo(const HostileFrameCase& row, std::ostream* out) { *out << row.name; }

class HostileFrameTest : public BrowserTest, public ::testing::WithParamInterface<HostileFrameCase> { };

TEST_P(HostileFrameTest, RunsNothingAndNamesTheFramesOrigin)
{
    const HostileFrameCase& row = GetParam();
    TestHttpServer page;
    TestHttpServer other;
    ASSERT_TRUE(page.isRunning() && other.isRunning());
    const QString otherOrigin = QStringLiteral("http://127.0.0.1:%1").arg(other.port());
    const QMap<QString, QString> html { { "Content-Type", "text/html" } };
    other.setRoute({ .path = "/send.html",
        .body = "<html><body><script>location.href = \"zel:TITLE 'Hacked'\";</script></body></html>",
        .headers = html });
    other.setRoute({ .path = "/refresh.html",
        .body = "<html><head><meta http-equiv=\"refresh\" content=\"0;url=zel:EXIT\"></head><body>r</body></html>",
        .headers = html });
    page.setRoute({ .path = "/page.html",
        .body = "<html><body>page " + QString(row.frame).replace("{other}", otherOrigin).toUtf8() + "</body></html>",
        .headers = html });

    navigateAndWait(page.url("/page.html"));

    ASSERT_TRUE(WaitFor([&] { return !m_seen.refusedFrameLinks.isEmpty(); }))
        << "announced: " << m_seen.beforeNavigate.join(", ").toStdString();
    EXPECT_EQ(m_seen.refusedFrameLinks, QStringList { QString(row.refused).replace("{other}", otherOrigin) });
    EXPECT_EQ(m_seen.beforeNavigate, QStringList { page.url("/page.html") });
    EXPECT_EQ(m_browser->LocationURL(), page.url("/page.html"));
}

INSTANTIATE_TEST_SUITE_P(Frames, HostileFrameTest,
    ::testing::Values(
        HostileFrameCase { "CrossOriginFrame", "<iframe src='{other}/send.html'></iframe>", "zel:TITLE 'Hacked' from {other}" },
        HostileFrameCase {
            "MetaRefreshInACrossOriginFrame", "<iframe src='{other}/refresh.html'></iframe>", "zel:EXIT from {other}" },
        HostileFrameCase { "SandboxedSrcdocFrame",
            "<iframe sandbox='allow-scripts' srcdoc='<script>location.href = \"zel:EXIT\";</script>'></iframe>",
            "zel:EXIT from null" },
        HostileFrameCase { "DataFrame", "<iframe src='data:text/html,<script>location.href = \"zel:EXIT\";</script>'></iframe>",
            "zel:EXIT from null" },
        HostileFrameCase { "SrcdocFrame", "<iframe srcdoc='<script>location.href = \"zel:EXIT\";</script>'></iframe>",
            "zel:EXIT from about:srcdoc" }),
    RowName<HostileFrameCase>);

class ZelLinkOverHttpOrDisk : public BrowserTest, public ::testing::WithParamInterface<bool> { };

// A frameset whose frames are the page's own: their links run, from the
// disk and over HTTP alike, and the frames stay on their pages.
TEST_P(ZelLinkOverHttpOrDisk, AFramesetOfThePagesOwnOriginRunsItsFramesLinks)
{
    const bool overHttp = GetParam();
    const QByteArray frameset
        = R"(<html><frameset cols="50%,50%"><frame name="left" src="left.html"><frame name="right" src="right.html"></frameset></html>)";
    const QByteArray left = R"(<html><body><a id="go" href="zel:TITLE 'Left'">left</a></body></html>)";
    const QByteArray right
        = R"(<html><head><meta http-equiv="refresh" content="0;url=zel:TITLE 'Right'"></head><body>right</body></html>)";
    TestHttpServer server;
    QString address;
    if (overHttp) {
        ASSERT_TRUE(server.isRunning());
        const QMap<QString, QString> html { { "Content-Type", "text/html" } };
        server.setRoute({ .path = "/frameset.html", .body = frameset, .headers = html });
        server.setRoute({ .path = "/left.html", .body = left, .headers = html });
        server.setRoute({ .path = "/right.html", .body = right, .headers = html });
        address = server.url("/frameset.html");
    } else {
        address = writePage("frameset.html", frameset);
        writePage("left.html", left);
        writePage("right.html", right);
    }
    navigateAndWait(address);
    ASSERT_TRUE(WaitFor([&] { return m_seen.beforeNavigate.contains("zel:TITLE 'Right'"); }))
        << "announced: " << m_seen.beforeNavigate.join(", ").toStdString()
        << "; refused: " << m_seen.refusedFrameLinks.join(", ").toStdString();
    ASSERT_TRUE(WaitFor([&] { return runJavaScript("!!frames[0].document.getElementById('go')").toBool(); }));

    runJavaScript("frames[0].document.getElementById('go').click()");

    ASSERT_TRUE(WaitFor([&] { return m_seen.beforeNavigate.contains("zel:TITLE 'Left'"); }))
        << "announced: " << m_seen.beforeNavigate.join(", ").toStdString()
        << "; refused: " << m_seen.refusedFrameLinks.join(", ").toStdString();
    EXPECT_TRUE(m_seen.refusedFrameLinks.isEmpty()) << m_seen.refusedFrameLinks.join(", ").toStdString();
    EXPECT_TRUE(runJavaScript("frames[0].location.href").toString().endsWith("/left.html"));
}

INSTANTIATE_TEST_SUITE_P(Framesets, ZelLinkOverHttpOrDisk, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& row) { return std::string(row.param ? "OverHttp" : "FromTheDisk"); });

} // namespace
