/*
 * Checks what a failed fetch leaves behind: one diagnostic that names the asking line, the
 * location and the reason, and a cache folder without files. A table of askers turns a location
 * into a document load, a parsed script line or a direct call, and the first test crosses it with
 * a table of failures. The fixture holds a plain server, a TLS server and a cache folder; a new
 * RemoteHost is built for each combination, so its diagnostics start empty. The other tests cover
 * fetches that must stay silent, and limits on size and time that cut a transfer off.
 */
#include "host/fetch/DocumentLoader.h"
#include "host/fetch/LocalFile.h"
#include "host/fetch/Pictures.h"
#include "host/interpreter/parseContent.h"
#include "host/script/ScriptError.h"
#include "tests/fetch/RemoteHost.h"
#include <functional>

namespace {

const QByteArray Picture = PngBytes(QSize(4, 3), Qt::red);

// A port on which nothing listens any more.
int ClosedPort()
{
    // The return value is taken before the local server is destroyed, so the caller gets the
    // number of a port whose listener is already gone.
    const TestHttpServer gone;
    return gone.port();
}

// One way a Moxlet asks for a location, and the line its diagnostic names.
struct Asker {
    const char* name;
    std::function<void(Host&, const QString&)> ask;
    // Maps the location to the text expected in Diagnostic::line, which is the script line without
    // its trailing comment or its indentation.
    std::function<QString(const QString&)> line;
};

const std::vector<Asker> Askers = {
    { "a document", [](Host& host, const QString& location) { LoadDocument(host, location); },
        [](const QString& location) { return location; } },
    { "a picture of a script line",
        [](Host& host, const QString& location) { parseContent(host, "PRELOAD IMAGE '" + location + "' # early\r\n"); },
        [](const QString& location) { return "PRELOAD IMAGE '" + location + "'"; } },
    { "a picture of a list line",
        [](Host& host, const QString& location) {
            // The location stands on the second line of the block. The expected line is the quoted
            // location alone, without the two leading spaces and without the PRELOAD IMAGES line
            // above it.
            parseContent(host, "PRELOAD IMAGES\r\n  '" + location + "'\r\nENDPRELOAD\r\n");
        },
        [](const QString& location) { return "'" + location + "'"; } },
    // Outside a script line, as for the loading image, the location stands
    // for the line.
    { "a picture outside a script line", [](Host& host, const QString& location) { GetPicture(host, location); },
        [](const QString& location) { return location; } },
    { "a file outside a script line", [](Host& host, const QString& location) { GetLocalFile(host, location); },
        [](const QString& location) { return location; } },
};

class FetchFailures : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use both servers
    // without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(m_http.isRunning());
        const std::optional<TlsIdentity> identity = MakeSelfSignedIdentity(m_identityFolder.path());
        ASSERT_TRUE(identity);
        // The TLS server needs the identity made just above, so it cannot be a plain member like
        // m_http and is created here.
        m_https = std::make_unique<TestHttpServer>(*identity);
        ASSERT_TRUE(m_https->isRunning());
    }

    TestHttpServer m_http;
    // Declared before m_https: members are destroyed in reverse order, so the folder with the
    // identity outlives the server that was given it.
    QTemporaryDir m_identityFolder;
    std::unique_ptr<TestHttpServer> m_https;
    CacheFolder m_cache;
};

} // namespace

TEST_F(FetchFailures, KeepADiagnosticWithTheLocationAndTheReason)
{
    struct Failure {
        const char* name;
        QString location;
        // Only a part of the message. "onnect" lacks its first letter so that it matches both
        // "Connection" and "connect".
        const char* reason;
    };
    m_http.setRoute({ .path = "/gone.png", .status = 404, .body = "<html>not here</html>" });
    m_http.setRoute({ .path = "/jump.png", .status = 302, .headers = { { "Location", "file:///etc/hostname" } } });
    m_http.setRoute({ .path = "/stall.png", .body = Picture, .stallSeconds = 4 });
    m_https->setRoute({ .path = "/p.png", .body = Picture });
    const std::vector<Failure> failures = {
        { "an error status", m_http.url("/gone.png"), "the server answered 404 Not Found" },
        // An author must tell a certificate that is not trusted from a file
        // that is missing.
        { "a refused certificate", m_https->url("/p.png"), "certificate" },
        { "a redirect to another scheme", m_http.url("/jump.png"), "file" },
        { "a refused connection", QStringLiteral("http://127.0.0.1:%1/p.png").arg(ClosedPort()), "onnect" },
        { "a stalled server", m_http.url("/stall.png"), "less than 1024 bytes a second" },
    };
    for (const Asker& asker : Askers) {
        for (const Failure& failure : failures) {
            SCOPED_TRACE(std::string(asker.name) + ", " + failure.name);
            // Level 0 asks the server even when a copy is cached, so a failure cannot be hidden by
            // an earlier fetch.
            RemoteHost r(m_cache.path(), 0);
            // The stall of 4 seconds is shorter than the first value and longer than the second,
            // and the reason expected for it is the low transfer rate.
            r.host.Inet1.setTimeouts(5, 1);
            asker.ask(r.host, failure.location);
            // Exactly one: a failure must not be noted again on its way up through the callers.
            // The assertion also guards front(), which must not be called on an empty list.
            ASSERT_EQ(r.host.diagnostics.size(), 1u);
            const Diagnostic& diagnostic = r.host.diagnostics.front();
            EXPECT_EQ(diagnostic.line, asker.line(failure.location));
            EXPECT_TRUE(diagnostic.message.startsWith(failure.location + ": ")) << diagnostic.message.toStdString();
            EXPECT_TRUE(diagnostic.message.contains(failure.reason)) << diagnostic.message.toStdString();
            // The folder is shared by all combinations of this test, so a file left by an earlier
            // one would show up here as well.
            EXPECT_TRUE(m_cache.files().isEmpty()) << m_cache.files().join(' ').toStdString();
        }
    }
    // The certificate is refused during the TLS handshake, before a request is sent, so the server
    // counts no GET from any of the askers.
    EXPECT_EQ(m_https->count("GET /p.png"), 0);
}

TEST_F(FetchFailures, AFetchThatSucceedsOrCannotBeHadOfflineKeepsNone)
{
    // The document asker gets these picture bytes too; as a transfer that succeeds, it must leave
    // no diagnostic either.
    m_http.setRoute({ .path = "/p.png", .body = Picture });
    for (const Asker& asker : Askers) {
        SCOPED_TRACE(asker.name);
        for (const bool online : { true, false }) {
            RemoteHost r(m_cache.path(), 0);
            r.network.setOnline(online);
            // The offline pass asks for another path, because the online pass before it may have
            // put /p.png into the shared cache folder. Being offline without a copy is an expected
            // state and not a failure to report.
            asker.ask(r.host, m_http.url(online ? "/p.png" : "/never.png"));
            // The streamed text is evaluated only when the check fails, so front() is not reached
            // on an empty list.
            EXPECT_TRUE(r.host.diagnostics.empty()) << r.host.diagnostics.front().message.toStdString();
        }
    }
}

TEST_F(FetchFailures, LimitsStopAFetchAndNothingOfItReachesTheCache)
{
    struct Row {
        const char* name;
        HttpRoute route;
        TransferLimits limits;
        // Fails as a document, and as a picture or file.
        bool failsAsDocument;
        // Pictures and files share one size limit, so one flag serves both.
        bool failsAsResource;
        const char* reason;
    };
    // Each kind of fetch has a size limit of its own; tests make the limits
    // small.
    const TransferLimits small { .documentBytes = 1000, .resourceBytes = 4000, .totalSeconds = 0 };
    // The size limits keep their defaults here. 500 bytes every 0.01 seconds are at most about
    // 50,000 bytes a second: far above the rate that counts as stalled, and after 2 seconds only
    // about 100,000 bytes, far below the document limit of 16777216. So the total time is what
    // ends the transfer.
    const TransferLimits shortTime { .totalSeconds = 2 };
    // 2000 bytes pass the document limit of 1000 but not the resource limit of 4000, so only the
    // document fails; 5000 bytes pass both. The limit must hold with and without an announced
    // size.
    const std::vector<Row> rows = {
        { "a body between the two limits", { .path = "/p.png", .generatedBytes = 2000, .announceSize = false }, small, true,
            false, "size limit of 1000 bytes" },
        { "a body past both limits", { .path = "/p.png", .generatedBytes = 5000, .announceSize = false }, small, true, true,
            "size limit of" },
        { "an announced body past both limits", { .path = "/p.png", .generatedBytes = 5000 }, small, true, true,
            "size limit of" },
        { "a fast answer without end",
            { .path = "/p.png",
                .generatedBytes = qint64(1) << 40,
                .announceSize = false,
                .pieceBytes = 500,
                .intervalSeconds = 0.01 },
            shortTime, true, true, "timed out" },
    };
    // Each kind reports a failure in its own way: a document is empty, a picture is null, and a
    // file gives back the location it was asked for.
    const std::vector<std::pair<const char*, std::function<bool(Host&, const QString&)>>> kinds = {
        { "document", [](Host& host, const QString& location) { return LoadDocument(host, location).isEmpty(); } },
        { "picture", [](Host& host, const QString& location) { return GetPicture(host, location).isNull(); } },
        { "file", [](Host& host, const QString& location) { return GetLocalFile(host, location) == location; } },
    };
    for (const Row& row : rows) {
        for (const auto& [kind, fetchFails] : kinds) {
            SCOPED_TRACE(std::string(row.name) + ", " + kind);
            // The std::string makes this a comparison of text; two const char pointers would
            // compare addresses.
            const bool fails = kind == std::string("document") ? row.failsAsDocument : row.failsAsResource;
            // A new folder for each pair, because a fetch within the limits may store a file that
            // would spoil the check for an empty cache in a later pair.
            const CacheFolder cache;
            RemoteHost r(cache.path(), 0);
            r.host.transferLimits = row.limits;
            m_http.setRoute(row.route);
            // A picture within the limit that is no picture fails to decode:
            // only the transfer's failure matters here.
            bool failed = false;
            // A throw leaves failed at false. The 2000 byte picture takes this way: its transfer
            // succeeds, decoding raises the error, and false matches failsAsResource.
            try {
                failed = fetchFails(r.host, m_http.url("/p.png"));
            } catch (const ScriptError&) {
            }
            EXPECT_EQ(failed, fails);
            if (!fails)
                continue;
            ASSERT_EQ(r.host.diagnostics.size(), 1u);
            EXPECT_TRUE(r.host.diagnostics.front().message.contains(row.reason))
                << r.host.diagnostics.front().message.toStdString();
            EXPECT_TRUE(cache.files().isEmpty()) << cache.files().join(' ').toStdString();
        }
    }
}

TEST_F(FetchFailures, AHundredMegabyteScriptStopsAtTheDocumentLimit)
{
    // The real limit: the body stops at 16 MiB instead of filling memory.
    m_http.setRoute({ .path = "/huge.zel", .generatedBytes = 100'000'000, .announceSize = false });
    RemoteHost r(m_cache.path());
    const QString location = m_http.url("/huge.zel");
    EXPECT_EQ(LoadDocument(r.host, location), "");
    // A failed document is also shown to the user in a message box, while the detailed reason goes
    // only into the diagnostic checked below.
    ASSERT_EQ(r.shown().size(), 1u);
    EXPECT_EQ(r.shown().front().title, "Read Error");
    ASSERT_EQ(r.host.diagnostics.size(), 1u);
    EXPECT_EQ(r.host.diagnostics.front().message, location + ": The answer passed the size limit of 16777216 bytes");
    EXPECT_TRUE(m_cache.files().isEmpty());
}
