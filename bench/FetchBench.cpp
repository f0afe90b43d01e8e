// 100 small pictures fetched through GetPicture at cache level 0 from a
// local HTTP server (started here), against a plain libcurl loop over the same URLs on one
// reused connection. GetPicture adds decoding and the cache writes; its time
// must stay within 1.2 times that of the plain loop.
//
// A third loop, plain libcurl again but pausing after every request for a
// time that is not counted, shows what any work between requests costs the
// requests themselves on this machine: the longer the server and its
// processor sit idle, the slower its next answer.
#include "bench/BenchEnvironment.h"
#include "host/Host.h"
#include "host/fetch/Pictures.h"
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/Platform.h"
#include "platform/ProcessStarter.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>

namespace {

constexpr int PictureCount = 100;
constexpr double LargestRatio = 1.2;
// About as long as GetPicture works between two requests.
constexpr std::chrono::microseconds ControlPause { 100 };

QByteArray PngBytes(int index)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 3 % 360, 200, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A plain file server on 127.0.0.1 for the pictures' folder. It answers
// each request with one write and without Nagle's delay, so that the time
// measured is the client's, not the server's.
const char* const ServerScript = R"(
import http.server, socket, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def setup(self):
        super().setup()
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    def log_message(self, *args):
        pass
handler = lambda *args: Handler(*args, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// The pictures, their server and their URLs, made once for every benchmark
// of the run.
class Pictures {
public:
    Pictures()
    {
        for (int i = 0; i < PictureCount; ++i) {
            const QString name = QStringLiteral("p%1.png").arg(i);
            QFile file(m_folder.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(PngBytes(i)) < 0)
                return;
            m_names.push_back(name);
        }
        m_server.start(
            QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QLatin1String(ServerScript), m_folder.path() });
        if (m_server.waitForStarted(10000) && m_server.waitForReadyRead(10000))
            m_port = m_server.readLine().trimmed().toInt();
    }
    ~Pictures()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    bool isServed() const { return m_port > 0 && m_names.size() == PictureCount; }
    std::vector<QString> urls() const
    {
        std::vector<QString> urls;
        for (const QString& name : m_names)
            urls.push_back(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name));
        return urls;
    }

private:
    QTemporaryDir m_folder;
    std::vector<QString> m_names;
    QProcess m_server;
    int m_port = 0;
};

Pictures& SharedPictures()
{
    static Pictures pictures;
    return pictures;
}

// A fresh host, online, at cache level 0, so every picture is downloaded,
// decoded and written to the cache.
class BenchHost {
public:
    explicit BenchHost(const QString& cacheFolder)
        : m_platform { m_messages, m_network, m_processes, ScreenMetrics { 1024, 768, 15, 15 }, QDir::homePath() + "/ZEL" }
        , m_host(m_platform)
    {
        m_host.cacheFolder = cacheFolder;
        m_host.cacheLevel = 0;
    }
    Host& host() { return m_host; }

private:
    RecordingMessageBoxService m_messages;
    FixedNetworkState m_network { true };
    RecordingProcessStarter m_processes;
    Platform m_platform;
    Host m_host;
};

// The picture loop: a fresh host (made outside the timing), so the picture
// table does not answer, and every picture downloaded, decoded and stored.
double GetPictureSeconds(const std::vector<QString>& urls, const QString& cacheFolder, benchmark::State& state)
{
    BenchHost bench(cacheFolder);
    const auto start = std::chrono::steady_clock::now();
    for (const QString& url : urls) {
        if (GetPicture(bench.host(), url).isNull())
            state.SkipWithError("a picture did not arrive");
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t AppendTo(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// Keeps the processor busy, as work between requests does.
void BusyWait(std::chrono::microseconds pause)
{
    const auto end = std::chrono::steady_clock::now() + pause;
    while (std::chrono::steady_clock::now() < end) { }
}

// The plain loop: one easy handle, so one connection for all the URLs. The
// pauses after the requests are left out of the time.
double PlainCurlSeconds(const std::vector<QByteArray>& urls, std::chrono::microseconds pause, benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration paused {};
    CURL* easy = curl_easy_init();
    QByteArray body;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendTo);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    for (const QByteArray& url : urls) {
        body.clear();
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        if (curl_easy_perform(easy) != CURLE_OK || body.isEmpty())
            state.SkipWithError("a picture did not arrive");
        benchmark::DoNotOptimize(body.data());
        if (pause.count() > 0) {
            const auto pauseStart = std::chrono::steady_clock::now();
            BusyWait(pause);
            paused += std::chrono::steady_clock::now() - pauseStart;
        }
    }
    curl_easy_cleanup(easy);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start - paused).count();
}

// Totals of both loops over the whole run.
struct Totals {
    double getPicture = 0;
    double plainCurl = 0;
    double pausingCurl = 0;
};

Totals& RunTotals()
{
    static Totals totals;
    return totals;
}

// The loops take turns in every iteration, so a change of load on the
// machine falls on both alike. The time reported is GetPicture's.
void BM_GetPictureAgainstPlainCurl(benchmark::State& state)
{
    const std::vector<QString> urls = SharedPictures().urls();
    std::vector<QByteArray> plainUrls;
    for (const QString& url : urls)
        plainUrls.push_back(url.toUtf8());
    const QString cacheFolder = QDir::homePath() + QStringLiteral("/cache/");
    QDir().mkpath(cacheFolder);
    Totals& totals = RunTotals();
    for (auto _ : state) {
        const double plain = PlainCurlSeconds(plainUrls, std::chrono::microseconds::zero(), state);
        const double picture = GetPictureSeconds(urls, cacheFolder, state);
        totals.plainCurl += plain;
        totals.getPicture += picture;
        totals.pausingCurl += PlainCurlSeconds(plainUrls, ControlPause, state);
        state.SetIterationTime(picture);
    }
    state.counters["plain_curl_ms"] = benchmark::Counter(totals.plainCurl * 1e3 / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_GetPictureAgainstPlainCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    PrepareBenchEnvironment(home);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!SharedPictures().isServed()) {
        std::fprintf(stderr, "the picture server did not start\n");
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Totals& totals = RunTotals();
    if (totals.getPicture <= 0.0 || totals.plainCurl <= 0.0)
        return 0;
    const double ratio = totals.getPicture / totals.plainCurl;
    std::printf("%d pictures, all iterations: GetPicture %.1f ms, plain libcurl %.1f ms, ratio %.3f (at most %.1f)\n",
        PictureCount, totals.getPicture * 1e3, totals.plainCurl * 1e3, ratio, LargestRatio);
    std::printf("plain libcurl pausing %lld us after each request, pauses not counted: %.1f ms, ratio %.3f\n",
        static_cast<long long>(ControlPause.count()), totals.pausingCurl * 1e3, totals.pausingCurl / totals.plainCurl);
    return ratio <= LargestRatio ? 0 : 1;
}
