#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// The machinery behind InternetTransfer, in a module of its own: the transfer
// library and its many dependencies are loaded only when a Moxlet first
// fetches something, so a local Moxlet starts as fast as a plain window.
class TransferEngine {
public:
    virtual ~TransferEngine() = default;
    virtual QByteArray fetchBytes(const QString& url) = 0;
    virtual void startHead(const QString& url) = 0;
    virtual bool stillExecuting() = 0;
    virtual QString header(const QString& name) const = 0;
    virtual QString allHeaders() const = 0;
    virtual int lastErrorCode() const = 0;
    virtual QString lastErrorText() const = 0;
    virtual void setTimeouts(long connectSeconds, long stallSeconds) = 0;
    virtual void setBodyLimit(qint64 maxBytes) = 0;
    virtual void setTotalTimeout(long seconds) = 0;
    virtual void setDeadline(QDeadlineTimer deadline) = 0;
    virtual void setSlowestRate(qint64 bytesPerSecond) = 0;
    virtual int responseStatus() const = 0;
};

using CreateTransferEngineFunction = TransferEngine* (*)();
inline constexpr const char* TransferFactoryName = "zelCreateTransferEngine";
inline constexpr const char* TransferModuleFileName = "libzeltransfer.so";
