#include "host/fetch/Cache.h"
#include "host/fetch/LocalFile.h"
#include "host/fetch/Pictures.h"
#include "host/script/ScriptError.h"
#include "tests/fetch/RemoteHost.h"
#include <QTimer>
#include <functional>

namespace {

// The two ways a remote file is had, seen as the picture they give.
struct Fetcher {
    const char* name;
    std::function<QImage(Host&, const QString&)> fetch;
};

// GetLocalFile gives a path, or the location itself when the fetch fails. QImage cannot load that
// location, so both fetchers report a failure as a null image.
const std::vector<Fetcher> Fetchers = {
    { "GetPicture", [](Host& host, const QString& location) { return GetPicture(host, location); } },
    { "GetLocalFile", [](Host& host, const QString& location) { return QImage(GetLocalFile(host, location)); } },
};

const QSize PictureSize(4, 3);

// A null picture gives an invalid color, which equals none of the colors served. The tests can
// compare without checking for null first.
QColor ColorAt(const QImage& picture) { return picture.isNull() ? QColor() : picture.pixelColor(1, 1); }

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RemoteFetch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_http.isRunning()); }

    // Replaces the route for the path, so a later call changes what the server sends from then on.
    // An empty lastModified leaves the header out instead of sending an empty one.
    void serve(const QString& path, const QColor& color, const QString& lastModified = QString())
    {
        HttpRoute route { .path = path, .body = PngBytes(PictureSize, color) };
        if (!lastModified.isEmpty())
            route.headers.insert("Last-Modified", lastModified);
        m_http.setRoute(route);
    }

    // Requests the server has seen for the path, GET and HEAD.
    std::pair<int, int> requests(const QString& path) const
    {
        return { m_http.count("GET " + path), m_http.count("HEAD " + path) };
    }

    TestHttpServer m_http;
};

}

TEST_F(RemoteFetch, TheCacheLevelDecidesWhatEachRunAsksTheServer)
{
    // A server whose "last-modified" value is "A" sends a red picture, "B" a
    // blue one, and without the header a green one.
    struct Step {
        QString lastModified;
        // Totals since the start of the case, not the requests of this run alone.
        int gets;
        int heads;
        QColor shown;
    };
    struct Case {
        const char* name;
        int32_t level;
        std::vector<Step> runs;
    };
    const QColor red(Qt::red), blue(Qt::blue), green(Qt::green);
    // In the first case, run 2 asks with HEAD and downloads again (2 GET, 1 HEAD), and run 3 needs
    // only the HEAD. In run 4 the value turns to B and causes a third GET, and run 5 is again a
    // HEAD alone. Level 2 does not ask once a copy exists, so it still shows red when the server
    // has blue. Level 0 downloads in each run without a HEAD.
    const std::vector<Case> cases = {
        // The first download stores an empty first line, which the next
        // answer does not match; from then on the copy is used while the
        // value stays.
        { "level 1", 1,
            { { "A", 1, 0, red }, { "A", 2, 1, red }, { "A", 2, 2, red }, { "B", 3, 3, blue }, { "B", 3, 4, blue } } },
        { "level 1 without the header", 1, { { "", 1, 0, green }, { "", 1, 1, green }, { "", 1, 2, green } } },
        { "another level asks like 1", 7, { { "A", 1, 0, red }, { "A", 2, 1, red }, { "A", 2, 2, red } } },
        { "level 2", 2, { { "A", 1, 0, red }, { "A", 1, 0, red }, { "B", 1, 0, red } } },
        { "level 0", 0, { { "A", 1, 0, red }, { "A", 2, 0, red }, { "B", 3, 0, blue } } },
    };
    const std::map<QString, QColor> bodies = { { "A", red }, { "B", blue }, { "", green } };
    for (const Fetcher& fetcher : Fetchers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(fetcher.name) + ", " + c.name);
            // The counts and the cache folder start afresh for each case, since its steps expect
            // totals from zero and a first run without a copy.
            m_http.reset();
            const CacheFolder cache;
            for (size_t run = 0; run < c.runs.size(); ++run) {
                SCOPED_TRACE(run + 1);
                const Step& step = c.runs[run];
                serve("/p.png", bodies.at(step.lastModified), step.lastModified);
                // A new host for each run. With one host for all of them, GetPicture would answer
                // from its table after the first run and ask the server nothing.
                RemoteHost r(cache.path(), c.level);
                EXPECT_EQ(ColorAt(fetcher.fetch(r.host, m_http.url("/p.png"))), step.shown);
                EXPECT_EQ(requests("/p.png"), std::make_pair(step.gets, step.heads));
            }
        }
    }
}

TEST_F(RemoteFetch, APictureIsFetchedAndDecodedOncePerRun)
{
    serve("/p.png", Qt::red);
    const CacheFolder cache;
    RemoteHost r(cache.path(), 0);
    const QImage first = GetPicture(r.host, m_http.url("/p.png"));
    // The server now has another picture, so a second download would show up as blue. Level 0
    // rules out that a cached file explains the red one.
    serve("/p.png", Qt::blue);
    const QImage second = GetPicture(r.host, m_http.url("/p.png"));
    EXPECT_EQ(ColorAt(first), QColor(Qt::red));
    EXPECT_EQ(second, first);
    EXPECT_EQ(requests("/p.png"), std::make_pair(1, 0));
    EXPECT_EQ(r.host.pictures.count(), 1);
}

TEST_F(RemoteFetch, AResolvedRelativeNameIsFetchedFromTheBaseUrl)
{
    serve("/m/img/p.png", Qt::red);
    const CacheFolder cache;
    RemoteHost r(cache.path());
    r.host.baseFolder = m_http.url("/m/");
    EXPECT_EQ(ColorAt(GetPicture(r.host, "img/p.png")), QColor(Qt::red));
    EXPECT_NE(r.host.pictures.find(m_http.url("/m/img/p.png")), nullptr);
    EXPECT_TRUE(IsCached(r.host, m_http.url("/m/img/p.png"), CacheEntryKind::Resource));
}

TEST_F(RemoteFetch, ABodyThatIsNoPictureFailsOnceAndNeverReachesTheCache)
{
    m_http.setRoute({ .path = "/p.png", .body = "<html>moved</html>" });
    const CacheFolder cache;
    RemoteHost r(cache.path());
    try {
        GetPicture(r.host, m_http.url("/p.png"));
        ADD_FAILURE() << "no error raised";
    } catch (const ScriptError& error) {
        EXPECT_TRUE(error.message().contains(m_http.url("/p.png"))) << error.what();
    }
    serve("/p.png", Qt::red);
    // The transfer succeeded and only decoding failed, so the location keeps its entry without a
    // picture. The good picture served by now is not asked for, and the count stays at one GET.
    EXPECT_NO_THROW(EXPECT_TRUE(GetPicture(r.host, m_http.url("/p.png")).isNull()));
    EXPECT_EQ(requests("/p.png"), std::make_pair(1, 0));
    // The body must prove to be a picture before it is stored. Otherwise the error page would be
    // used as the copy in later runs.
    EXPECT_TRUE(cache.files().isEmpty()) << cache.files().join(' ').toStdString();
}

TEST_F(RemoteFetch, OfflineACachedCopyIsUsedAtEveryLevelAndAnUncachedOneIsAskedAnewLater)
{
    serve("/cached.png", Qt::red);
    serve("/new.png", Qt::blue);
    const CacheFolder cache;
    {
        RemoteHost first(cache.path(), 0);
        ASSERT_FALSE(GetPicture(first.host, m_http.url("/cached.png")).isNull());
    }
    // Sets the counts back to zero, so the checks in the loop see only requests made while
    // offline.
    m_http.reset();
    for (const int32_t level : { 0, 1, 2 }) {
        SCOPED_TRACE(level);
        RemoteHost r(cache.path(), level);
        r.network.setOnline(false);
        EXPECT_EQ(ColorAt(GetPicture(r.host, m_http.url("/cached.png"))), QColor(Qt::red));
        // The result is the path of the data file in the cache itself.
        EXPECT_EQ(GetLocalFile(r.host, m_http.url("/cached.png")), CacheDataPath(r.host, m_http.url("/cached.png")));

        EXPECT_TRUE(GetPicture(r.host, m_http.url("/new.png")).isNull());
        EXPECT_EQ(r.host.pictures.find(m_http.url("/new.png")), nullptr);
        // The scheme alone makes a location remote, even without slashes or a host. Offline and
        // without a copy it comes back unchanged.
        EXPECT_EQ(GetLocalFile(r.host, "http:new.png"), "http:new.png");
        EXPECT_EQ(requests("/cached.png"), std::make_pair(0, 0));
        EXPECT_EQ(requests("/new.png"), std::make_pair(0, 0));
    }
    serve("/new.png", Qt::blue);
    RemoteHost r(cache.path());
    r.network.setOnline(false);
    EXPECT_TRUE(GetPicture(r.host, m_http.url("/new.png")).isNull());
    r.network.setOnline(true);
    // The same host gets the picture once it is online, which works only because the offline
    // attempt left no entry in the table.
    EXPECT_EQ(ColorAt(GetPicture(r.host, m_http.url("/new.png"))), QColor(Qt::blue));
}

TEST_F(RemoteFetch, AFailedDownloadKeepsTheCachedCopyUntouched)
{
    struct Case {
        const char* name;
        HttpRoute route;
    };
    // The failing answers carry a different, valid picture where they can, so a body wrongly
    // accepted would show as blue.
    const QByteArray blue = PngBytes(PictureSize, Qt::blue);
    const std::vector<Case> cases = {
        { "404", { .path = "/p.png", .status = 404, .body = "<html>not here</html>" } },
        { "500", { .path = "/p.png", .status = 500, .body = blue } },
        { "cut connection", { .path = "/p.png", .body = blue, .cutAfter = 20 } },
        { "stalled server", { .path = "/p.png", .body = blue, .stallSeconds = 4 } },
    };
    for (const Fetcher& fetcher : Fetchers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(fetcher.name) + ", " + c.name);
            // A new folder, so that the count of files at the end covers this case alone.
            const CacheFolder cache;
            const QString location = m_http.url("/p.png");
            serve("/p.png", Qt::red, "A");
            {
                RemoteHost first(cache.path(), 0);
                ASSERT_FALSE(fetcher.fetch(first.host, location).isNull());
            }
            // Read before the failing download, to compare the index byte for byte afterwards. The
            // path is built by hand as no host exists here; it is the one CacheIndexPath gives
            // below.
            const QByteArray index = FileBytes(cache.path() + CacheName(location));
            m_http.setRoute(c.route);

            // Level 0 forces a download attempt although a copy exists.
            RemoteHost r(cache.path(), 0);
            r.host.Inet1.setTimeouts(2, 1);
            EXPECT_EQ(ColorAt(fetcher.fetch(r.host, location)), QColor(Qt::red));
            EXPECT_EQ(FileBytes(CacheDataPath(r.host, location)), PngBytes(PictureSize, Qt::red));
            EXPECT_EQ(FileBytes(CacheIndexPath(r.host, location)), index);
            // One index file and one data file: the failed download leaves no partial file beside
            // them.
            EXPECT_EQ(cache.files().size(), 2);
        }
    }
}

TEST_F(RemoteFetch, AFailedDownloadWithoutACopyGivesNothingAndIsAskedAnewLater)
{
    const std::vector<HttpRoute> routes = {
        { .path = "/p.png", .status = 404, .body = "<html>not here</html>" },
        { .path = "/p.png", .body = PngBytes(PictureSize, Qt::blue), .cutAfter = 20 },
        { .path = "/p.png", .body = PngBytes(PictureSize, Qt::blue), .stallSeconds = 4 },
    };
    for (const HttpRoute& route : routes) {
        SCOPED_TRACE(route.status);
        m_http.setRoute(route);
        const CacheFolder cache;
        RemoteHost r(cache.path(), 0);
        r.host.Inet1.setTimeouts(2, 1);
        const QString location = m_http.url("/p.png");
        EXPECT_NO_THROW(EXPECT_TRUE(GetPicture(r.host, location).isNull()));
        // Unlike a body that cannot be decoded, a failed transfer raises no error and leaves no
        // entry, so the same host can try again below.
        EXPECT_EQ(r.host.pictures.count(), 0);
        EXPECT_EQ(GetLocalFile(r.host, location), location);
        EXPECT_TRUE(cache.files().isEmpty());

        serve("/p.png", Qt::red);
        // Still the same host and the same run: the second attempt reaches the server and
        // succeeds.
        EXPECT_EQ(ColorAt(GetPicture(r.host, location)), QColor(Qt::red));
    }
}

TEST_F(RemoteFetch, AStalledServerEndsInTheTimeOutWithAClearFailure)
{
    m_http.setRoute({ .path = "/p.png", .body = PngBytes(PictureSize, Qt::blue), .stallSeconds = 5 });
    const CacheFolder cache;
    RemoteHost r(cache.path(), 0);
    r.host.Inet1.setTimeouts(2, 1);
    EXPECT_EQ(GetLocalFile(r.host, m_http.url("/p.png")), m_http.url("/p.png"));
    // The cause stays readable after the call, which itself only gave back the location.
    EXPECT_NE(r.host.Inet1.lastErrorCode(), 0);
    EXPECT_FALSE(r.host.Inet1.lastErrorText().isEmpty());
    EXPECT_EQ(r.host.Inet1.allHeaders(), "");
}

TEST_F(RemoteFetch, EventsRunWhileAPictureIsFetched)
{
    serve("/outer.png", Qt::red);
    serve("/inner.png", Qt::blue);
    const CacheFolder cache;
    RemoteHost r(cache.path(), 0);
    QImage inner;
    // Starts as a real picture, so that finding it null later proves that the handler ran and was
    // given no picture.
    QImage sameAsOuter(1, 1, QImage::Format_RGB32);
    // An event handler that asks for pictures while the outer one loads.
    QTimer::singleShot(0, [&] {
        inner = GetPicture(r.host, m_http.url("/inner.png"));
        sameAsOuter = GetPicture(r.host, m_http.url("/outer.png"));
    });
    EXPECT_EQ(ColorAt(GetPicture(r.host, m_http.url("/outer.png"))), QColor(Qt::red));
    EXPECT_EQ(ColorAt(inner), QColor(Qt::blue));
    // The picture being loaded is in the table already, still without a picture.
    EXPECT_TRUE(sameAsOuter.isNull());
    // The entry without a picture was only temporary: when the outer fetch ended, the table got
    // the real one.
    EXPECT_EQ(ColorAt(GetPicture(r.host, m_http.url("/outer.png"))), QColor(Qt::red));
}

TEST_F(RemoteFetch, HttpsLocationsAreRemoteAndAPlainPortFailsCleanly)
{
    const CacheFolder cache;
    RemoteHost r(cache.path(), 0);
    // If the upper-case scheme were not recognized, this folder would be put before the location.
    // It would then name a missing local file, and GetPicture would raise an error instead of
    // returning a null image.
    r.host.baseFolder = "/m/";
    const QString location = QStringLiteral("HTTPS://127.0.0.1:%1/p.png").arg(m_http.port());
    serve("/p.png", Qt::red);
    EXPECT_NO_THROW(EXPECT_TRUE(GetPicture(r.host, location).isNull()));
    EXPECT_EQ(r.host.pictures.count(), 0);
    EXPECT_EQ(GetLocalFile(r.host, location), location);
    EXPECT_NE(r.host.Inet1.lastErrorCode(), 0);
    // The server got the start of a TLS handshake and not an HTTP request, so it counts no GET.
    EXPECT_EQ(m_http.count("GET /p.png"), 0);
    EXPECT_TRUE(cache.files().isEmpty());
}

TEST(RemoteFetchFtp, PicturesAndFilesComeFromAnFtpServer)
{
    QTemporaryDir served;
    QFile picture(served.filePath("p.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(PngBytes(PictureSize, Qt::red));
    picture.close();
    TestFtpServer ftp(served.path());
    ASSERT_TRUE(ftp.isRunning());
    const CacheFolder cache;
    for (const int32_t level : { 1, 1, 0 }) {
        SCOPED_TRACE(level);
        RemoteHost r(cache.path(), level);
        EXPECT_EQ(ColorAt(GetPicture(r.host, ftp.url("/p.png"))), QColor(Qt::red));
        EXPECT_EQ(ColorAt(QImage(GetLocalFile(r.host, ftp.url("/p.png")))), QColor(Qt::red));
        EXPECT_TRUE(IsCached(r.host, ftp.url("/p.png"), CacheEntryKind::Resource));

        EXPECT_NO_THROW(EXPECT_TRUE(GetPicture(r.host, ftp.url("/missing.png")).isNull()));
        EXPECT_EQ(r.host.pictures.find(ftp.url("/missing.png")), nullptr);
        EXPECT_EQ(GetLocalFile(r.host, ftp.url("/missing.png")), ftp.url("/missing.png"));
    }
    EXPECT_EQ(cache.files().size(), 2);
}
