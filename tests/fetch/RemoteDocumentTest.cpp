#include "host/fetch/Cache.h"
#include "host/fetch/DocumentLoader.h"
#include "host/startup/StartUp.h"
#include "tests/fetch/RemoteHost.h"

namespace {

using Message = RecordingMessageBoxService::Message;

Message ReadError(const QString& location)
{
    return { "Read Error", "Could not open Moxlet!\r\n\r\n" + location + "\r\n\r\nappears to no longer exist!",
        MessageIcon::Critical };
}

// The size is asserted first because the loop indexes both lists. A fatal failure leaves only this
// function; the calling test goes on.
void ExpectMessages(const std::vector<Message>& shown, const std::vector<Message>& expected)
{
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].title, expected[i].title) << i;
        EXPECT_EQ(shown[i].text, expected[i].text) << i;
        EXPECT_EQ(shown[i].icon, expected[i].icon) << i;
    }
}

// A file that cannot be opened gives the same empty array as an empty file, so it fails a
// comparison with expected content.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A port on which nothing listens any more.
int ClosedPort()
{
    // The port is read before the server is destroyed at the end of the function; afterwards a
    // connection to it is refused.
    const TestHttpServer gone;
    return gone.port();
}

class RemoteDocument : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_http.isRunning()); }
    TestHttpServer m_http;
    CacheFolder m_cache;
};

}

TEST_F(RemoteDocument, IncludesComeFromTheServerAndStayReadableOffline)
{
    m_http.setRoute({ .path = "/m/main.zel", .body = "TITLE 'x'\n%INCLUDE 'inc/one.zel'\n# end" });
    m_http.setRoute({ .path = "/m/inc/one.zel", .body = "ONE\r\n" });
    const QString main = m_http.url("/m/main.zel");
    // The include line is replaced by the text of its file, and the bare line feeds of the source
    // come out as CR LF, also after the last line, which has none.
    const QString expected = "TITLE 'x'\r\nONE\r\n# end\r\n";
    {
        RemoteHost r(m_cache.path());
        r.host.baseFolder = m_http.url("/m/");
        EXPECT_EQ(LoadDocument(r.host, main), expected);
        EXPECT_TRUE(r.shown().empty());
        // The index holds the location and the length of the text as received: 10 characters for
        // the first line with its line feed, 23 for the include line and 5 for the last make 38.
        EXPECT_EQ(FileBytes(CacheIndexPath(r.host, main)), (main + "\r\n 38\r\n").toUtf8());
        // The cache keeps the body before includes are replaced and line ends changed. Offline,
        // the include is therefore resolved again and needs a cached copy of its own.
        EXPECT_EQ(FileBytes(CacheDataPath(r.host, main)), "TITLE 'x'\n%INCLUDE 'inc/one.zel'\n# end");
    }
    // Fetched whenever online, whatever the cache level says.
    {
        // At level 2 a cached picture is used without asking the server. Documents do not follow
        // that rule, so both counts rise to 2.
        RemoteHost r(m_cache.path(), 2);
        r.host.baseFolder = m_http.url("/m/");
        EXPECT_EQ(LoadDocument(r.host, main), expected);
        EXPECT_EQ(m_http.count("GET /m/main.zel"), 2);
        EXPECT_EQ(m_http.count("GET /m/inc/one.zel"), 2);
    }
    // Sets the request counts back, so that the sum of 0 below proves that the offline load did
    // not ask the server.
    m_http.reset();
    RemoteHost r(m_cache.path());
    r.network.setOnline(false);
    r.host.baseFolder = m_http.url("/m/");
    EXPECT_EQ(LoadDocument(r.host, main), expected);
    EXPECT_EQ(m_http.count("GET /m/main.zel") + m_http.count("GET /m/inc/one.zel"), 0);
    EXPECT_TRUE(r.shown().empty());
}

TEST_F(RemoteDocument, TheTextIsReadOfflineAsItWasFetched)
{
    // Windows-1252 text: its bytes are kept, the length counts characters.
    m_http.setRoute({ .path = "/m.zel", .body = "TITLE 'Caf\xE9'" });
    const QString location = m_http.url("/m.zel");
    {
        RemoteHost r(m_cache.path());
        EXPECT_EQ(LoadDocument(r.host, location), QString::fromUtf8("TITLE 'Café'\r\n"));
        // TITLE and the blank are 6 characters, 'Café' with its quotes 6 more. Stored as UTF-8 the
        // text would take 13 bytes, so 12 shows that it was not converted.
        EXPECT_TRUE(FileBytes(CacheIndexPath(r.host, location)).endsWith("\r\n 12\r\n"));
    }
    RemoteHost r(m_cache.path());
    r.network.setOnline(false);
    // The kept bytes must be decoded in the same way as the fetched ones, or the accented letter
    // would change once the host is offline.
    EXPECT_EQ(LoadDocument(r.host, location), QString::fromUtf8("TITLE 'Café'\r\n"));
}

TEST_F(RemoteDocument, ADocumentThatCannotBeHadIsAReadError)
{
    struct Case {
        const char* name;
        QString location;
        bool online;
    };
    m_http.setRoute({ .path = "/404.zel", .status = 404, .body = "<html>not here</html>" });
    m_http.setRoute({ .path = "/500.zel", .status = 500, .body = "TITLE 'x'" });
    // The body would be a good script, but only status 200 counts as success.
    m_http.setRoute({ .path = "/201.zel", .status = 201, .body = "TITLE 'x'" });
    // The connection ends after 100 of 4000 bytes; the part that arrived must not pass for the
    // whole document.
    m_http.setRoute({ .path = "/cut.zel", .body = QByteArray(4000, 'x'), .cutAfter = 100 });
    m_http.setRoute({ .path = "/stall.zel", .body = "TITLE 'x'", .stallSeconds = 4 });
    const std::vector<Case> cases = {
        { "404", m_http.url("/404.zel"), true },
        { "500", m_http.url("/500.zel"), true },
        { "not 200", m_http.url("/201.zel"), true },
        { "cut connection", m_http.url("/cut.zel"), true },
        { "stalled server", m_http.url("/stall.zel"), true },
        { "no server", QStringLiteral("http://127.0.0.1:%1/m.zel").arg(ClosedPort()), true },
        { "https on a plain port", QStringLiteral("https://127.0.0.1:%1/404.zel").arg(m_http.port()), true },
        { "offline, never fetched", m_http.url("/404.zel"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteHost r(m_cache.path());
        r.network.setOnline(c.online);
        // The stalled route waits 4 seconds, longer than either of these values.
        r.host.Inet1.setTimeouts(2, 1);
        EXPECT_EQ(LoadDocument(r.host, c.location), "");
        ExpectMessages(r.shown(), { ReadError(c.location) });
        // A failed load must take its own entry off the include stack again.
        EXPECT_TRUE(r.host.includeStack.isEmpty());
    }
    // Checked once after the loop, as the cases share the folder. The offline case also relies on
    // it: the 404 answer to the same location must not have been stored.
    EXPECT_TRUE(m_cache.files().isEmpty()) << m_cache.files().join(' ').toStdString();
}

TEST_F(RemoteDocument, AnErrorAnswerLeavesTheCachedCopyForOfflineUse)
{
    m_http.setRoute({ .path = "/m.zel", .body = "TITLE 'good'" });
    const QString location = m_http.url("/m.zel");
    {
        RemoteHost r(m_cache.path());
        ASSERT_EQ(LoadDocument(r.host, location), "TITLE 'good'\r\n");
    }
    m_http.setRoute({ .path = "/m.zel", .status = 404, .body = "<html>gone</html>" });
    {
        RemoteHost r(m_cache.path());
        // While online, the failure is reported even though a cached copy exists; the copy is not
        // used in its place. A failed picture download differs here and falls back to its copy.
        EXPECT_EQ(LoadDocument(r.host, location), "");
        ExpectMessages(r.shown(), { ReadError(location) });
    }
    RemoteHost r(m_cache.path());
    r.network.setOnline(false);
    // The error page did not overwrite the copy from the first run.
    EXPECT_EQ(LoadDocument(r.host, location), "TITLE 'good'\r\n");
}

TEST(RemoteDocumentFtp, AScriptAndItsIncludesComeFromAnFtpServer)
{
    QTemporaryDir served;
    QDir(served.path()).mkpath("m");
    for (const auto& [name, text] :
        { std::pair { "m/main.zel", "A\r\n%INCLUDE \"two.zel\"\r\n" }, std::pair { "m/two.zel", "B" } }) {
        QFile file(served.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    TestFtpServer ftp(served.path());
    ASSERT_TRUE(ftp.isRunning());
    const CacheFolder cache;
    RemoteHost r(cache.path());
    r.host.baseFolder = ftp.url("/m/");
    EXPECT_EQ(LoadDocument(r.host, ftp.url("/m/main.zel")), "A\r\nB\r\n");
    EXPECT_TRUE(r.shown().empty());
    EXPECT_TRUE(IsCached(r.host, ftp.url("/m/two.zel"), CacheEntryKind::Document));

    EXPECT_EQ(LoadDocument(r.host, ftp.url("/m/missing.zel")), "");
    ExpectMessages(r.shown(), { ReadError(ftp.url("/m/missing.zel")) });
}

TEST_F(RemoteDocument, AnHttpLaunchDocumentNamesTheScript)
{
    m_http.setRoute({ .path = "/l/launch.txt", .body = "main.zel\r\n" });
    m_http.setRoute({ .path = "/l/main.zel", .body = "TITLE 'Remote'" });
    TestHost t;
    // A TestHost starts offline, and the launch document could not be fetched in that state.
    t.network.setOnline(true);
    EXPECT_EQ(StartHost(t.host, m_http.url("/l/launch.txt")), StartOutcome::Running);
    EXPECT_TRUE(t.shown().empty());
    EXPECT_EQ(t.host.frmMain->caption(), "Remote");
    // The folder of the launch document becomes the base folder, and the name "main.zel" in it is
    // resolved against that folder.
    EXPECT_EQ(t.host.baseFolder, m_http.url("/l/"));
}

TEST_F(RemoteDocument, AnHttpLaunchDocumentThatCannotBeHadEndsWithAConnectionError)
{
    m_http.setRoute({ .path = "/500.txt", .status = 500, .body = "m.zel" });
    const QString noServer = QStringLiteral("http://127.0.0.1:%1/launch.txt").arg(ClosedPort());
    const std::vector<std::pair<QString, QString>> cases = {
        { m_http.url("/launch.txt"), "404" },
        { m_http.url("/500.txt"), "500" },
        // No server answered: no status code to show.
        { noServer, "" },
    };
    // The first document has no route on the server, which answers 404 for it. The second has a
    // usable body, but its status 500 makes it a failure.
    for (const auto& [document, code] : cases) {
        SCOPED_TRACE(document.toStdString());
        TestHost t;
        t.network.setOnline(true);
        EXPECT_EQ(StartHost(t.host, document), StartOutcome::Ended);
        // The whole text is compared, so without an answer from a server it has to end right after
        // "Code: ".
        ExpectMessages(
            t.shown(), { { "Connection Error", "Could not open " + document + "\r\n\r\nCode: " + code, MessageIcon::Critical } });
        // The author also keeps the reason, under the document's location.
        ASSERT_EQ(t.host.diagnostics.size(), 1u);
        EXPECT_EQ(t.host.diagnostics.front().line, document);
        EXPECT_TRUE(t.host.diagnostics.front().message.startsWith(document + ": "));
    }
}
