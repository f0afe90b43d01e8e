#include "platform/transfer/TransferEngine.h"

#include <algorithm>
#include <chrono>
#include <curl/curl.h>
#include <deque>
#include <mutex>

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isFtpUrl(const QString& url) { return url.startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive); }

// FTP servers send their reply lines ("220 ...", "331 ...") through the header
// channel too; only the "Name: value" lines the transfer library makes from
// the file's facts count as headers.
bool isNameValueLine(QByteArrayView line)
{
    if (line.isEmpty() || (line[0] >= '0' && line[0] <= '9'))
        return false;
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && !line.first(colon).contains(' ');
}

// The lines of a header block, each ended by CR LF.
template <typename Visit> void ForEachLine(const QByteArray& block, Visit visit)
{
    qsizetype start = 0;
    while (start < block.size()) {
        qsizetype end = block.indexOf("\r\n", start);
        if (end < 0)
            end = block.size();
        visit(QByteArrayView(block).sliced(start, end - start));
        start = end + 2;
    }
}

using Clock = std::chrono::steady_clock;

// Status and header lines of one response are a few hundred bytes; a server
// that sends header lines without end is cut off here.
constexpr qsizetype LargestHeaderBlock = 1024 * 1024;

// The bytes a transfer has moved by a moment, sampled as it runs.
struct Progress {
    Clock::time_point when;
    curl_off_t bytes;
};

struct CurlState {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool running = false;
    bool ftp = false;
    QByteArray body;
    // The last response's status and header lines, each ended by CR LF.
    QByteArray headerBlock;
    long replyCode = 0;
    int errorCode = 0;
    QString errorText;
    char errorBuffer[CURL_ERROR_SIZE] {};
    long connectTimeout = 15;
    long stallTime = 30;
    long totalTimeout = 120;
    QDeadlineTimer deadline = QDeadlineTimer::Forever;
    // A transfer must move at least this much on average over the stall
    // span; a server that trickles a few bytes at a time cannot hold it.
    curl_off_t slowestBytesPerSecond = 1024;
    qint64 bodyLimit = 64 * 1024 * 1024;
    bool bodyLimitPassed = false;
    bool tooSlow = false;
    // Samples of the running transfer, the oldest one at most a stall span
    // and one sampling step old.
    std::deque<Progress> progress;

    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        auto* p = static_cast<CurlState*>(self);
        const auto length = static_cast<qsizetype>(size * count);
        if (length > p->bodyLimit - p->body.size()) {
            // Returning less than was handed over stops the transfer.
            p->bodyLimitPassed = true;
            return 0;
        }
        p->body.append(data, length);
        return size * count;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* p = static_cast<CurlState*>(self);
        QByteArrayView line(data, static_cast<qsizetype>(size * count));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // A new status line starts a new response (after a redirect or an
        // interim 100 answer): only the last response's headers count.
        if (line.startsWith("HTTP/"))
            p->headerBlock.clear();
        if (line.isEmpty())
            return size * count;
        if (p->headerBlock.size() + line.size() > LargestHeaderBlock)
            return 0;
        p->headerBlock.append(line).append("\r\n");
        return size * count;
    }

    // Stops the transfer once it has moved less than slowestBytesPerSecond
    // on average over the last stall span.
    static int onProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
    {
        auto* p = static_cast<CurlState*>(self);
        if (p->stallTime <= 0)
            return 0;
        const Progress now { Clock::now(), received + sent };
        const Clock::duration span = std::chrono::seconds(p->stallTime);
        const Clock::duration step = span / 30;
        if (now.when - p->progress.back().when >= step)
            p->progress.push_back(now);
        while (p->progress.size() > 1 && now.when - p->progress[1].when >= span)
            p->progress.pop_front();
        const Progress& oldest = p->progress.front();
        if (now.when - oldest.when < span || now.bytes - oldest.bytes >= p->slowestBytesPerSecond * p->stallTime)
            return 0;
        p->tooSlow = true;
        return 1;
    }

    void begin(const QString& url, bool head)
    {
        waitIdle();
        body.clear();
        headerBlock.clear();
        replyCode = 0;
        errorCode = 0;
        errorText.clear();
        errorBuffer[0] = '\0';
        bodyLimitPassed = false;
        tooSlow = false;
        ftp = isFtpUrl(url);

        const QByteArray u = url.toUtf8();
        curl_easy_setopt(easy, CURLOPT_URL, u.constData());
        curl_easy_setopt(easy, CURLOPT_NOBODY, head ? 1L : 0L);
        if (!head)
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        setTimeLimits();
        // A body announced larger than the limit is refused before it comes;
        // one that does not say its size stops at the limit (onBody).
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, head ? curl_off_t(0) : curl_off_t(std::max<qint64>(bodyLimit, 0)));
        progress.assign(1, Progress { Clock::now(), 0 });
        curl_multi_add_handle(multi, easy);
        running = true;
    }

    // The connect and total time-outs, both cut to what is left before the
    // deadline; the total one covers name resolution too.
    void setTimeLimits()
    {
        long connectMs = connectTimeout * 1000;
        long totalMs = totalTimeout * 1000;
        if (!deadline.isForever()) {
            // 0 would mean no limit to the transfer library.
            const long left = static_cast<long>(std::max<qint64>(deadline.remainingTime(), 1));
            connectMs = std::min(connectMs, left);
            totalMs = totalMs > 0 ? std::min(totalMs, left) : left;
        }
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs);
    }

    void pump(int waitMs)
    {
        int active = 0;
        curl_multi_perform(multi, &active);
        if (active > 0) {
            curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
            curl_multi_perform(multi, &active);
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
                finish(msg->data.result);
        }
    }

    void finish(CURLcode result)
    {
        curl_multi_remove_handle(multi, easy);
        running = false;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &replyCode);
        if (result == CURLE_OK) {
            errorCode = 0;
            return;
        }
        const Failure failure = describe(result);
        errorCode = static_cast<int>(failure.code);
        errorText = failure.text;
        // A transfer that broke off is no answer, whatever status came
        // before the break: never report it as "200".
        if (!ftp)
            headerBlock.clear();
        body.clear();
    }

    struct Failure {
        CURLcode code;
        QString text;
    };

    // Our own limits are told apart from the transfer library's failures,
    // which it describes itself.
    Failure describe(CURLcode result) const
    {
        if (bodyLimitPassed || result == CURLE_FILESIZE_EXCEEDED)
            return { CURLE_FILESIZE_EXCEEDED, QStringLiteral("The answer passed the size limit of %1 bytes").arg(bodyLimit) };
        if (tooSlow) {
            return { CURLE_OPERATION_TIMEDOUT,
                QStringLiteral("The transfer moved less than %1 bytes a second over %2 seconds")
                    .arg(slowestBytesPerSecond)
                    .arg(stallTime) };
        }
        const QString text = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
        // The transfer library names the scheme only, also when a redirect
        // asked for it.
        if (result == CURLE_UNSUPPORTED_PROTOCOL)
            return { result, QStringLiteral("Only http, https and ftp can be fetched, also through a redirect: ") + text };
        return { result, text };
    }

    void waitIdle()
    {
        while (running)
            pump(100);
    }

    QString ftpHeaders() const
    {
        QString status;
        if (errorCode == 0)
            status = QStringLiteral("FTP 200 OK");
        else if (replyCode > 0)
            status = QStringLiteral("FTP %1 %2").arg(replyCode).arg(errorText);
        else
            return {};
        QString text = status + QStringLiteral("\r\n");
        ForEachLine(headerBlock, [&text](QByteArrayView line) {
            if (isNameValueLine(line))
                text += QString::fromUtf8(line) + QStringLiteral("\r\n");
        });
        return text;
    }
};

class CurlEngine : public TransferEngine {
public:
    CurlEngine();
    ~CurlEngine() override;
    CurlEngine(const CurlEngine&) = delete;
    CurlEngine& operator=(const CurlEngine&) = delete;

    QByteArray fetchBytes(const QString& url) override;
    void startHead(const QString& url) override;
    bool stillExecuting() override;
    QString header(const QString& name) const override;
    QString allHeaders() const override;
    int lastErrorCode() const override { return m_state.errorCode; }
    QString lastErrorText() const override { return m_state.errorText; }
    void setTimeouts(long connectSeconds, long stallSeconds) override;
    void setBodyLimit(qint64 maxBytes) override { m_state.bodyLimit = maxBytes; }
    void setTotalTimeout(long seconds) override { m_state.totalTimeout = seconds; }
    void setDeadline(QDeadlineTimer deadline) override { m_state.deadline = deadline; }
    void setSlowestRate(qint64 bytesPerSecond) override { m_state.slowestBytesPerSecond = bytesPerSecond; }
    int responseStatus() const override { return m_state.ftp ? 0 : static_cast<int>(m_state.replyCode); }

private:
    CurlState m_state;
};

CurlEngine::CurlEngine()
{
    initialiseCurlOnce();
    m_state.multi = curl_multi_init();
    m_state.easy = curl_easy_init();
    CURL* e = m_state.easy;
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlState::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &m_state);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlState::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &m_state);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_state.errorBuffer);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlState::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &m_state);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A request cut off while the name resolver still waits for its answer
    // leaves the resolver's thread behind instead of waiting for it, so a
    // silent resolver cannot hold a request past its time limits.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Locations come from scripts: they may name web and FTP servers, never
    // local files or other schemes, also not through a redirect.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(e, CURLOPT_FILETIME, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "ZEL");
}

CurlEngine::~CurlEngine()
{
    if (m_state.running)
        curl_multi_remove_handle(m_state.multi, m_state.easy);
    curl_easy_cleanup(m_state.easy);
    curl_multi_cleanup(m_state.multi);
}

QByteArray CurlEngine::fetchBytes(const QString& url)
{
    m_state.begin(url, false);
    m_state.waitIdle();
    return m_state.body;
}

void CurlEngine::startHead(const QString& url)
{
    m_state.begin(url, true);
    m_state.pump(0);
}

bool CurlEngine::stillExecuting()
{
    if (m_state.running)
        m_state.pump(10);
    return m_state.running;
}

QString CurlEngine::header(const QString& name) const
{
    const QByteArray wanted = name.toLatin1() + ':';
    QString value;
    bool found = false;
    ForEachLine(m_state.headerBlock, [&](QByteArrayView line) {
        if (!found && line.size() >= wanted.size() && line.first(wanted.size()).compare(wanted, Qt::CaseInsensitive) == 0) {
            value = QString::fromUtf8(line.sliced(wanted.size()).trimmed());
            found = true;
        }
    });
    return value;
}

QString CurlEngine::allHeaders() const
{
    if (m_state.ftp)
        return m_state.ftpHeaders();
    return QString::fromUtf8(m_state.headerBlock);
}

void CurlEngine::setTimeouts(long connectSeconds, long stallSeconds)
{
    m_state.connectTimeout = connectSeconds;
    m_state.stallTime = stallSeconds;
}

} // namespace

extern "C" __attribute__((visibility("default"))) TransferEngine* zelCreateTransferEngine() { return new CurlEngine; }
