// 100 small pictures fetched through GetPicture at cache level 0 from a
// local HTTP server (started here), against two references in the same run,
// each on one libcurl easy handle and so one reused connection:
//
// - the same work done plainly: every body decoded from memory with the
//   format given, as GetPicture decodes it, and its data file and a small
//   index file written as the cache writes them (a temporary name renamed
//   into place, no sync). GetPicture must stay under 1.10 times this one.
// - the plain loop, which only fetches: it shows what decoding and caching
//   cost at all.
//
// Every loop of every iteration starts with an empty cache folder, so each
// writes every file anew (an unchanged download would only be compared).
#include "bench/BenchEnvironment.h"
#include "bench/BenchHost.h"
#include "host/Host.h"
#include "host/fetch/Cache.h"
#include "host/fetch/Pictures.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <fcntl.h>
#include <functional>
#include <numeric>
#include <unistd.h>

namespace {

constexpr int PictureCount = 100;
constexpr double LargestSameWorkRatio = 1.10;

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

// The cache folder both loops write to, emptied before each of them
// outside its time. The folder itself stays: a new one would land in another
// part of the file system each time, with costs of its own.
class CacheFolder {
public:
    explicit CacheFolder(const QString& path)
        : m_path(path)
    {
        QDir().mkpath(m_path);
    }
    // With a trailing "/", as start-up leaves the host's cache folder.
    const QString& path() const { return m_path; }
    void empty() const
    {
        QDir folder(m_path);
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            folder.remove(name);
    }

private:
    QString m_path;
};

using Seconds = double;

Seconds Elapsed(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The picture loop: a fresh host (made outside the timing), so the picture
// table does not answer, and every picture downloaded, decoded and stored.
Seconds GetPictureSeconds(const std::vector<QString>& urls, const CacheFolder& cache, benchmark::State& state)
{
    cache.empty();
    BenchHost bench(BenchHost::Network::Online);
    bench.host().cacheFolder = cache.path();
    bench.host().cacheLevel = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const QString& url : urls) {
        if (GetPicture(bench.host(), url).isNull())
            state.SkipWithError("a picture did not arrive");
    }
    return Elapsed(start);
}

size_t AppendTo(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// The references' own connection: one easy handle for all the URLs.
class PlainTransfer {
public:
    PlainTransfer()
        : m_easy(curl_easy_init())
    {
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &AppendTo);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_body);
    }
    ~PlainTransfer() { curl_easy_cleanup(m_easy); }
    PlainTransfer(const PlainTransfer&) = delete;
    PlainTransfer& operator=(const PlainTransfer&) = delete;

    // The body, empty when the transfer failed.
    const QByteArray& fetch(const QByteArray& url)
    {
        m_body.clear();
        curl_easy_setopt(m_easy, CURLOPT_URL, url.constData());
        if (curl_easy_perform(m_easy) != CURLE_OK)
            m_body.clear();
        return m_body;
    }

private:
    CURL* m_easy;
    QByteArray m_body;
};

Seconds PlainCurlSeconds(const std::vector<QByteArray>& urls, benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    PlainTransfer transfer;
    for (const QByteArray& url : urls) {
        const QByteArray& body = transfer.fetch(url);
        if (body.isEmpty())
            state.SkipWithError("a picture did not arrive");
        benchmark::DoNotOptimize(body.data());
    }
    return Elapsed(start);
}

// Written to a temporary name and renamed into place, without a sync.
bool WriteReplacing(const QByteArray& path, const QByteArray& bytes)
{
    const QByteArray temporary = path + ".~";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written && ::rename(temporary.constData(), path.constData()) == 0;
}

// Each picture is stored as the cache stores it: its data file and its index
// under the names the cache gives them, the index in the cache's three lines.
Seconds SameWorkSeconds(const std::vector<QString>& locations, const CacheFolder& cache, benchmark::State& state)
{
    cache.empty();
    const auto start = std::chrono::steady_clock::now();
    PlainTransfer transfer;
    for (const QString& location : locations) {
        const QByteArray url = location.toUtf8();
        const QByteArray& body = transfer.fetch(url);
        QImage image;
        if (body.isEmpty() || !image.loadFromData(body, "png"))
            state.SkipWithError("a picture did not arrive");
        const QByteArray indexPath = QFile::encodeName(cache.path() + CacheName(location));
        const QByteArray dataPath = indexPath + QFile::encodeName(LocationExtension(location));
        const QByteArray index = "\r\n" + url + "\r\n " + QByteArray::number(body.size() - 1) + "\r\n";
        if (!WriteReplacing(dataPath, body) || !WriteReplacing(indexPath, index))
            state.SkipWithError("a cache file could not be written");
        benchmark::DoNotOptimize(image.constBits());
    }
    return Elapsed(start);
}

// The times of each loop, one per iteration.
struct Times {
    std::vector<Seconds> getPicture;
    std::vector<Seconds> sameWork;
    std::vector<Seconds> plainCurl;
};

Times& RunTimes()
{
    static Times times;
    return times;
}

Seconds Sum(const std::vector<Seconds>& times) { return std::accumulate(times.begin(), times.end(), 0.0); }

// The median of the iterations' ratios. Each ratio compares loops that ran
// right after each other, so a burst of load from other programs on the
// machine spoils a few ratios instead of the whole run.
double MedianRatio(const std::vector<Seconds>& measured, const std::vector<Seconds>& reference)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < measured.size() && i < reference.size(); ++i)
        ratios.push_back(measured[i] / reference[i]);
    if (ratios.empty())
        return 0;
    const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
    std::nth_element(ratios.begin(), middle, ratios.end());
    return *middle;
}

// The loops take turns in every iteration, each in every place of the
// order alike, so a change of load on the machine, a warm or a cold cache
// falls on all of them. The time reported is GetPicture's.
void BM_GetPictureAgainstTheSameWork(benchmark::State& state)
{
    const std::vector<QString> urls = SharedPictures().urls();
    std::vector<QByteArray> plainUrls;
    for (const QString& url : urls)
        plainUrls.push_back(url.toUtf8());
    const CacheFolder cache(QDir::homePath() + QStringLiteral("/cache/"));
    Times& times = RunTimes();
    const std::array<std::function<void()>, 3> loops = {
        [&] { times.plainCurl.push_back(PlainCurlSeconds(plainUrls, state)); },
        [&] { times.sameWork.push_back(SameWorkSeconds(urls, cache, state)); },
        [&] { times.getPicture.push_back(GetPictureSeconds(urls, cache, state)); },
    };
    size_t turn = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < loops.size(); ++i)
            loops[(turn + i) % loops.size()]();
        ++turn;
        state.SetIterationTime(times.getPicture.back());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["same_work_ms"] = benchmark::Counter(Sum(times.sameWork) * 1e3 / iterations);
    state.counters["plain_curl_ms"] = benchmark::Counter(Sum(times.plainCurl) * 1e3 / iterations);
}

BENCHMARK(BM_GetPictureAgainstTheSameWork)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(90);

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

    const Times& times = RunTimes();
    if (times.getPicture.empty() || times.getPicture.size() != times.sameWork.size()
        || times.getPicture.size() != times.plainCurl.size())
        return 0;
    std::printf("%d pictures, all %zu iterations: GetPicture %.1f ms, the same work plainly %.1f ms, plain libcurl %.1f ms\n",
        PictureCount, times.getPicture.size(), Sum(times.getPicture) * 1e3, Sum(times.sameWork) * 1e3,
        Sum(times.plainCurl) * 1e3);
    std::printf("ratios of the totals: plain %.3f, same work %.3f; below, the medians of the iterations' ratios\n",
        Sum(times.getPicture) / Sum(times.plainCurl), Sum(times.getPicture) / Sum(times.sameWork));
    const double sameWorkRatio = MedianRatio(times.getPicture, times.sameWork);
    std::printf("plain ratio %.3f\n", MedianRatio(times.getPicture, times.plainCurl));
    std::printf("same-work ratio %.3f\n", sameWorkRatio);
    return sameWorkRatio < LargestSameWorkRatio ? 0 : 1;
}
