#include "platform/InternetTransfer.h"

#include "platform/LocalFiles.h"
#include "platform/OwnProgram.h"
#include "platform/transfer/TransferEngine.h"
#include <QLibrary>

namespace {

QString TransferModulePath()
{
    const QString configured = qEnvironmentVariable("ZEL_TRANSFER_MODULE");
    if (!configured.isEmpty())
        return configured;
    // The loader makes its requests before it has any application object.
    return QFileInfo(OwnProgramFile()).path() + QLatin1Char('/') + QLatin1String(TransferModuleFileName);
}

// Error code of a request that could not be made because the engine module
// is missing; the transfer library's own codes are positive.
constexpr int NoEngineError = -1;

} // namespace

InternetTransfer::InternetTransfer() = default;

// Defined here, where TransferEngine is complete, because unique_ptr cannot delete a type that the
// header only declares.
InternetTransfer::~InternetTransfer() = default;

TransferEngine* InternetTransfer::engine()
{
    if (m_engine || m_loadTried)
        return m_engine.get();
    m_loadTried = true;
    // The module stays loaded for the rest of the run.
    QLibrary module(TransferModulePath());
    const auto factory = reinterpret_cast<CreateTransferEngineFunction>(module.resolve(TransferFactoryName));
    if (!factory) {
        m_loadError = QStringLiteral("The transfer service cannot be loaded: ") + module.errorString();
        return nullptr;
    }
    m_engine.reset(factory());
    m_engine->setTimeouts(m_connectSeconds, m_stallSeconds);
    m_engine->setBodyLimit(m_bodyLimit);
    m_engine->setTotalTimeout(m_totalSeconds);
    m_engine->setDeadline(m_deadline);
    m_engine->setSlowestRate(m_slowestRate);
    return m_engine.get();
}

QByteArray InternetTransfer::fetchBytes(const QString& url)
{
    TransferEngine* e = engine();
    return e ? e->fetchBytes(url) : QByteArray();
}

QString InternetTransfer::fetchText(const QString& url) { return DecodeText(fetchBytes(url)); }

void InternetTransfer::startHead(const QString& url)
{
    if (TransferEngine* e = engine())
        e->startHead(url);
}

// False without an engine, so a caller polling after a failed load stops at once.
bool InternetTransfer::stillExecuting() { return m_engine && m_engine->stillExecuting(); }

QString InternetTransfer::header(const QString& name) const { return m_engine ? m_engine->header(name) : QString(); }

QString InternetTransfer::allHeaders() const { return m_engine ? m_engine->allHeaders() : QString(); }

int InternetTransfer::lastErrorCode() const
{
    if (m_engine)
        return m_engine->lastErrorCode();
    // Having no engine means either that no request has asked for one, which is no error, or that
    // loading failed.
    return m_loadTried ? NoEngineError : 0;
}

int InternetTransfer::responseStatus() const { return m_engine ? m_engine->responseStatus() : 0; }

QString InternetTransfer::lastErrorText() const { return m_engine ? m_engine->lastErrorText() : m_loadError; }

void InternetTransfer::setTimeouts(long connectSeconds, long stallSeconds)
{
    m_connectSeconds = connectSeconds;
    m_stallSeconds = stallSeconds;
    if (m_engine)
        m_engine->setTimeouts(connectSeconds, stallSeconds);
}

void InternetTransfer::setBodyLimit(qint64 maxBytes)
{
    m_bodyLimit = maxBytes;
    if (m_engine)
        m_engine->setBodyLimit(maxBytes);
}

void InternetTransfer::setTotalTimeout(long seconds)
{
    m_totalSeconds = seconds;
    if (m_engine)
        m_engine->setTotalTimeout(seconds);
}

void InternetTransfer::setDeadline(QDeadlineTimer deadline)
{
    m_deadline = deadline;
    if (m_engine)
        m_engine->setDeadline(deadline);
}

void InternetTransfer::setSlowestRate(qint64 bytesPerSecond)
{
    m_slowestRate = bytesPerSecond;
    if (m_engine)
        m_engine->setSlowestRate(bytesPerSecond);
}
