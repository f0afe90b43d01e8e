/*
 * Runs the transfer object against small local HTTP and FTP servers and checks body, status,
 * headers and error code together. A test sets a route on the server, starts a request, and then
 * reads the outcome from the transfer object, which keeps it after the call. Blocking fetches
 * return the body, while startHead runs in the background and is polled with stillExecuting before
 * its headers are read. A completed answer keeps its status line even when that reports an error,
 * whereas a broken or refused HTTP transfer leaves no headers and a nonzero error code.
 */
#include "platform/InternetTransfer.h"
#include "tests/support/TestServers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Takes the second word of the status line: "HTTP/1.1 200 OK" gives "200". Without headers the
// result is empty, so a failed transfer can never read as 200.
QString statusOf(const InternetTransfer& transfer) { return transfer.allHeaders().section(' ', 1, 1).trimmed(); }

// GoogleTest builds a new fixture for each test, so routes, counts and limits do not carry over.
// The transfer is declared after the server and is therefore destroyed first, while the server is
// still there.
class InternetTransferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_http.isRunning()); }
    TestHttpServer m_http;
    InternetTransfer m_transfer;
};

TEST_F(InternetTransferTest, FetchesBodyStatusAndHeaders)
{
    m_http.setRoute(
        { .path = "/doc.zel", .body = "TITLE 'x'\r\n", .headers = { { "Last-Modified", "Tue, 01 Dec 2026 10:00:00 GMT" } } });
    EXPECT_EQ(m_transfer.fetchText(m_http.url("/doc.zel")), "TITLE 'x'\r\n");
    EXPECT_TRUE(m_transfer.allHeaders().startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(statusOf(m_transfer), "200");
    // Header names are matched without regard to case, and a missing header gives an empty text.
    EXPECT_EQ(m_transfer.header("last-modified"), "Tue, 01 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(m_transfer.header("x-missing"), "");
    EXPECT_EQ(m_transfer.lastErrorCode(), 0);
}

TEST_F(InternetTransferTest, ErrorStatusKeepsItsCodeAndBody)
{
    EXPECT_EQ(m_transfer.fetchBytes(m_http.url("/nothing")), "not found");
    EXPECT_EQ(statusOf(m_transfer), "404");
    // A 404 is a completed transfer: the error code stays 0 and the body is handed over, so
    // callers must look at the status to notice it.
    EXPECT_EQ(m_transfer.lastErrorCode(), 0);
}

TEST_F(InternetTransferTest, HeadRunsAsynchronouslyUntilDone)
{
    // The delay keeps the request open long enough for the first stillExecuting check to find it
    // running.
    m_http.setRoute({ .path = "/pic.gif",
        .body = "GIF89a",
        .headers = { { "Last-Modified", "Wed, 02 Dec 2026 10:00:00 GMT" } },
        .delaySeconds = 0.3 });
    m_transfer.startHead(m_http.url("/pic.gif"));
    EXPECT_TRUE(m_transfer.stillExecuting());
    while (m_transfer.stillExecuting()) { }
    EXPECT_EQ(m_transfer.header("Last-Modified"), "Wed, 02 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(m_http.count("HEAD /pic.gif"), 1);
    // Only headers are wanted, so the server must have seen a HEAD and no GET.
    EXPECT_EQ(m_http.count("GET /pic.gif"), 0);
}

TEST_F(InternetTransferTest, RequestWhileBusyWaitsItsTurn)
{
    m_http.setRoute({ .path = "/a", .body = "A", .delaySeconds = 0.3 });
    m_http.setRoute({ .path = "/b", .body = "B" });
    m_transfer.startHead(m_http.url("/a"));
    // The HEAD for /a is still waiting for its delayed answer here. The fetch has to wait for it
    // and then return the body of /b, without mixing up the two answers.
    EXPECT_EQ(m_transfer.fetchBytes(m_http.url("/b")), "B");
    EXPECT_EQ(m_http.count("HEAD /a"), 1);
    EXPECT_EQ(statusOf(m_transfer), "200");
}

TEST_F(InternetTransferTest, ReusesOneConnectionPerServer)
{
    m_http.setRoute({ .path = "/p", .body = "x" });
    for (int i = 0; i < 5; ++i)
        m_transfer.fetchBytes(m_http.url("/p"));
    // The HEAD must share the connection of the five fetches, so six requests add just one
    // connection to the count.
    m_transfer.startHead(m_http.url("/p"));
    while (m_transfer.stillExecuting()) { }
    EXPECT_EQ(m_http.count("GET /p"), 5);
    // Ours, plus one for each control request: setRoute and the two counts.
    EXPECT_EQ(m_http.count("connections"), 1 + 3);
}

TEST_F(InternetTransferTest, FailuresNeverReportStatus200)
{
    struct Row {
        const char* name;
        HttpRoute route;
    };
    // The 4 second pause is longer than both timeouts set below, and the second route breaks off
    // after 10 of its 1000 bytes.
    const std::vector<Row> rows = {
        { "stalled body", { .path = "/stall", .body = "data", .stallSeconds = 4 } },
        { "cut connection", { .path = "/cut", .body = QByteArray(1000, 'x'), .cutAfter = 10 } },
    };
    m_transfer.setTimeouts(2, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_http.setRoute(row.route);
        // A part of the body that did arrive is dropped, so a caller cannot take a cut file for a
        // whole one.
        EXPECT_TRUE(m_transfer.fetchBytes(m_http.url(row.route.path)).isEmpty());
        EXPECT_NE(m_transfer.lastErrorCode(), 0);
        EXPECT_FALSE(m_transfer.lastErrorText().isEmpty());
        // Both servers had begun an answer, yet its headers are cleared as well; otherwise the
        // status would still read as a success.
        EXPECT_EQ(m_transfer.allHeaders(), "");
    }
}

TEST_F(InternetTransferTest, EndlessSlowAndHugeAnswersStopAtTheirLimits)
{
    struct Row {
        const char* name;
        HttpRoute route;
        qint64 bodyLimit;
        long totalSeconds;
        const char* reason;
    };
    constexpr qint64 Limit = 4096;
    // 2^50 bytes, far above the 2^40 the endless route announces, so the size check stays silent
    // and only the total time can end that row.
    constexpr qint64 NoSmallLimit = qint64(1) << 50;
    // The slow row sends 40 bytes, well under the 4096 limit, but would need about 20 seconds;
    // only the speed check can stop it. The endless row sends 65536 bytes every 0.02 seconds, far
    // too fast for that check.
    const std::vector<Row> rows = {
        // The stall check alone never fired: every byte restarted it.
        { "a server that sends two bytes a second",
            { .path = "/trickle", .generatedBytes = 40, .pieceBytes = 2, .intervalSeconds = 1 }, Limit, 0,
            "less than 1024 bytes a second" },
        { "a fast answer without end",
            { .path = "/endless", .generatedBytes = qint64(1) << 40, .pieceBytes = 65536, .intervalSeconds = 0.02 }, NoSmallLimit,
            2, "timed out" },
        { "a body announced larger than the limit", { .path = "/huge", .generatedBytes = 1'000'000 }, Limit, 0, "size limit" },
        { "a body larger than the limit that does not say its size",
            { .path = "/huge-unsized", .generatedBytes = 1'000'000, .announceSize = false }, Limit, 0, "size limit" },
        { "one byte past the limit", { .path = "/just-over", .generatedBytes = Limit + 1, .announceSize = false }, Limit, 0,
            "size limit" },
    };
    m_transfer.setTimeouts(5, 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_http.setRoute(row.route);
        // The transfer keeps its limits between requests, so both are set again for each row.
        m_transfer.setBodyLimit(row.bodyLimit);
        m_transfer.setTotalTimeout(row.totalSeconds);
        EXPECT_TRUE(m_transfer.fetchBytes(m_http.url(row.route.path)).isEmpty());
        EXPECT_NE(m_transfer.lastErrorCode(), 0);
        // The reason is compared too, since a row stopped by the wrong limit would otherwise pass.
        EXPECT_TRUE(m_transfer.lastErrorText().contains(row.reason)) << m_transfer.lastErrorText().toStdString();
        EXPECT_EQ(m_transfer.allHeaders(), "");
    }
    m_transfer.setBodyLimit(Limit);
    // The limit itself is allowed: 4096 bytes arrive whole, while the last row above failed with
    // 4097.
    m_http.setRoute({ .path = "/at-limit", .generatedBytes = Limit, .announceSize = false });
    EXPECT_EQ(m_transfer.fetchBytes(m_http.url("/at-limit")), QByteArray(Limit, 'x'));
    EXPECT_EQ(m_transfer.lastErrorCode(), 0);
}

TEST_F(InternetTransferTest, RefusedConnectionIsAFailure)
{
    m_transfer.setTimeouts(2, 2);
    // Nothing normally listens on port 1 of the local machine, so the connection is refused at
    // once and does not wait for a timeout.
    m_transfer.fetchBytes("http://127.0.0.1:1/none");
    EXPECT_NE(m_transfer.lastErrorCode(), 0);
    EXPECT_EQ(m_transfer.allHeaders(), "");
}

TEST_F(InternetTransferTest, OtherSchemesAreRefused)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("secret.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("secret");
    file.close();
    // The file exists and has content, so an empty result with an error means the scheme was
    // refused and not that there was nothing to read.
    EXPECT_TRUE(m_transfer.fetchBytes("file://" + file.fileName()).isEmpty());
    EXPECT_NE(m_transfer.lastErrorCode(), 0);
    // The rule holds for redirects too: an allowed http address must not lead on to a local file.
    m_http.setRoute({ .path = "/jump", .status = 302, .headers = { { "Location", "file://" + file.fileName() } } });
    EXPECT_TRUE(m_transfer.fetchBytes(m_http.url("/jump")).isEmpty());
    EXPECT_NE(m_transfer.lastErrorCode(), 0);
}

TEST(InternetTransferFtp, SuccessReports200AndFailureItsReplyCode)
{
    QTemporaryDir root;
    QFile file(root.filePath("script.zel"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TITLE 'ftp'\r\n");
    // Closed before the server starts, so that the bytes are written out when it reads the file.
    file.close();
    TestFtpServer ftp(root.path());
    ASSERT_TRUE(ftp.isRunning());
    InternetTransfer transfer;

    EXPECT_EQ(transfer.fetchText(ftp.url("/script.zel")), "TITLE 'ftp'\r\n");
    // FTP has no such status of its own; success is reported as 200 so that callers can test one
    // value for both protocols.
    EXPECT_EQ(statusOf(transfer), "200");

    transfer.startHead(ftp.url("/script.zel"));
    while (transfer.stillExecuting()) { }
    // A HEAD over FTP has to supply the file's time under the HTTP header name and in its GMT
    // form.
    EXPECT_TRUE(transfer.header("last-modified").endsWith("GMT"));

    transfer.fetchBytes(ftp.url("/missing.zel"));
    EXPECT_EQ(statusOf(transfer), "550");
    // Unlike an HTTP 404, a missing FTP file counts as a failed transfer, yet the server's reply
    // code 550 can still be read as the status.
    EXPECT_NE(transfer.lastErrorCode(), 0);
}

} // namespace

namespace {

TEST(InternetTransferModule, AMissingEngineFailsEveryRequestClearly)
{
    // Set before the object is made and removed after the fetch, so the wrong path is in force
    // whenever the engine is looked up and does not reach later tests.
    qputenv("ZEL_TRANSFER_MODULE", "/nonexistent/libzeltransfer.so");
    InternetTransfer transfer;
    EXPECT_TRUE(transfer.fetchBytes("http://127.0.0.1:1/x").isEmpty());
    qunsetenv("ZEL_TRANSFER_MODULE");
    EXPECT_EQ(transfer.lastErrorCode(), -1);
    EXPECT_TRUE(transfer.lastErrorText().startsWith("The transfer service cannot be loaded"));
    EXPECT_EQ(transfer.allHeaders(), "");
    // Must be false after the failed load, or a caller that polls until the request is done would
    // loop forever.
    EXPECT_FALSE(transfer.stillExecuting());
}

} // namespace
