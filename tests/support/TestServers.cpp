/*
 * Runs the HTTP and FTP servers the tests talk to as python child processes and steers the HTTP
 * one over its own protocol. A constructor starts the script and reads the port from its first
 * line of output; url() builds addresses from that port, and the destructor ends the process.
 * Routes, counts and resets travel as requests to /__control paths on the same server, so they
 * need it running.
 */
#include "tests/support/TestServers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <curl/curl.h>

namespace {

// The system python3 that apt installs into has the server modules; another
// python3 found first on PATH may not.
const char* const systemPython = "/usr/bin/python3";

QString supportFile(const char* name) { return QStringLiteral(ZEL_TEST_SUPPORT_DIR "/") + QLatin1String(name); }

// Returns 0 when the process does not start, stops talking or prints something that is no number;
// isRunning() takes 0 as not running.
int startAndReadPort(QProcess& process, const QStringList& arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromLatin1(systemPython), arguments);
    if (!process.waitForStarted(10000))
        return 0;
    // Output may arrive in parts, so this waits for a whole line. The 10 s apply to each wait, not
    // to the sum.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000))
            return 0;
    }
    return process.readLine().trimmed().toInt();
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    // Waits so that the child has ended before its QProcess is destroyed.
    process.waitForFinished(5000);
}

// curl calls this once for each piece received and aborts the transfer if the result differs from
// the number of bytes it passed.
size_t appendTo(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

} // namespace

std::optional<TlsIdentity> MakeSelfSignedIdentity(const QString& folder)
{
    const TlsIdentity identity { folder + QStringLiteral("/certificate.pem"), folder + QStringLiteral("/key.pem") };
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -nodes leaves the key without a passphrase, so nothing prompts for one. Clients match an IP
    // address against subjectAltName, hence the extra entry beside the CN.
    openssl.start(QStringLiteral("openssl"),
        { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
            "subjectAltName=IP:127.0.0.1", "-keyout", identity.key, "-out", identity.certificate });
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return std::nullopt;
    return identity;
}

TestHttpServer::TestHttpServer() { m_port = startAndReadPort(m_process, { supportFile("http_server.py") }); }

TestHttpServer::TestHttpServer(const TlsIdentity& tls)
    : m_tls(true)
{
    m_port = startAndReadPort(m_process, { supportFile("http_server.py"), "--tls", tls.certificate, tls.key });
}

TestHttpServer::~TestHttpServer() { stop(m_process); }

QString TestHttpServer::url(const QString& path) const
{
    // The path is filled in last, so percent escapes in it, such as %20, are not taken for place
    // markers. It must begin with a slash.
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(m_port).arg(path);
}

QByteArray TestHttpServer::control(const QString& path, const QByteArray& postBody) const
{
    QByteArray answer;
    CURL* easy = curl_easy_init();
    const QByteArray u = url(path).toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, u.constData());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendTo);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
    // Null and empty differ: a null body makes a GET, an empty one a POST of length 0, which is
    // what reset() sends.
    if (!postBody.isNull()) {
        // curl keeps the pointer without copying, so postBody has to live until the transfer is
        // over. The explicit size lets the body hold zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody.constData());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody.size()));
    }
    curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return answer;
}

void TestHttpServer::setRoute(const HttpRoute& route)
{
    QJsonObject spec;
    spec["path"] = route.path;
    spec["status"] = route.status;
    // JSON strings hold text, so the raw bytes go over as base64.
    spec["body"] = QString::fromLatin1(route.body.toBase64());
    QJsonObject headers;
    for (auto it = route.headers.begin(); it != route.headers.end(); ++it)
        headers[it.key()] = it.value();
    spec["headers"] = headers;
    spec["delay"] = route.delaySeconds;
    spec["stall"] = route.stallSeconds;
    // 0 is a real value here, a cut before the first byte of the body; a negative one leaves the
    // key out.
    if (route.cutAfter >= 0)
        spec["cut_after"] = route.cutAfter;
    if (route.generatedBytes >= 0)
        spec["generate"] = route.generatedBytes;
    spec["announce"] = route.announceSize;
    spec["piece"] = route.pieceBytes;
    spec["interval"] = route.intervalSeconds;
    control("/__control/route", QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

int TestHttpServer::count(const QString& key) const
{
    const QJsonObject counts = QJsonDocument::fromJson(control("/__control/counts", QByteArray())).object();
    // A key that was never counted gives 0, as does an answer that is no JSON object.
    return counts.value(key).toInt();
}

void TestHttpServer::reset() { control("/__control/reset", QByteArray("")); }

TestFtpServer::TestFtpServer(const QString& folder)
{
    m_port = startAndReadPort(m_process, { supportFile("ftp_server.py"), folder });
}

TestFtpServer::~TestFtpServer() { stop(m_process); }

QString TestFtpServer::url(const QString& path) const { return QStringLiteral("ftp://127.0.0.1:%1%2").arg(m_port).arg(path); }
