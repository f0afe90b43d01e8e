#include "platform/transfer/TransferEngine.h"

#include <QList>
#include <curl/curl.h>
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
bool isNameValueLine(const QByteArray& line)
{
    if (line.isEmpty() || (line[0] >= '0' && line[0] <= '9'))
        return false;
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && !line.left(colon).contains(' ');
}

struct CurlState {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool running = false;
    bool ftp = false;
    QByteArray body;
    QList<QByteArray> headerLines;
    long replyCode = 0;
    int errorCode = 0;
    QString errorText;
    char errorBuffer[CURL_ERROR_SIZE] {};
    long connectTimeout = 15;
    long stallTime = 30;

    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        static_cast<CurlState*>(self)->body.append(data, static_cast<qsizetype>(size * count));
        return size * count;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* p = static_cast<CurlState*>(self);
        QByteArray line(data, static_cast<qsizetype>(size * count));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // A new status line starts a new response (after a redirect or an
        // interim 100 answer): only the last response's headers count.
        if (line.startsWith("HTTP/"))
            p->headerLines.clear();
        if (!line.isEmpty())
            p->headerLines.append(line);
        return size * count;
    }

    void begin(const QString& url, bool head)
    {
        waitIdle();
        body.clear();
        headerLines.clear();
        replyCode = 0;
        errorCode = 0;
        errorText.clear();
        errorBuffer[0] = '\0';
        ftp = isFtpUrl(url);

        const QByteArray u = url.toUtf8();
        curl_easy_setopt(easy, CURLOPT_URL, u.constData());
        curl_easy_setopt(easy, CURLOPT_NOBODY, head ? 1L : 0L);
        if (!head)
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectTimeout);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallTime);
        curl_multi_add_handle(multi, easy);
        running = true;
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
        errorCode = static_cast<int>(result);
        if (result != CURLE_OK) {
            errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
            // A transfer that broke off is no answer, whatever status came
            // before the break: never report it as "200".
            if (!ftp)
                headerLines.clear();
            body.clear();
        }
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
        for (const QByteArray& line : headerLines) {
            if (isNameValueLine(line))
                text += QString::fromUtf8(line) + QStringLiteral("\r\n");
        }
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
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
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
    const QByteArray wanted = name.toLatin1().toLower() + ':';
    for (const QByteArray& line : m_state.headerLines) {
        if (line.toLower().startsWith(wanted))
            return QString::fromUtf8(line.mid(wanted.size()).trimmed());
    }
    return {};
}

QString CurlEngine::allHeaders() const
{
    if (m_state.ftp)
        return m_state.ftpHeaders();
    QString text;
    for (const QByteArray& line : m_state.headerLines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

void CurlEngine::setTimeouts(long connectSeconds, long stallSeconds)
{
    m_state.connectTimeout = connectSeconds;
    m_state.stallTime = stallSeconds;
}

} // namespace

extern "C" __attribute__((visibility("default"))) TransferEngine* zelCreateTransferEngine() { return new CurlEngine; }
