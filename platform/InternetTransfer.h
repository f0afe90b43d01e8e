#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <memory>

class TransferEngine;

// The internet-transfer service (Inet1): HTTP, HTTPS and FTP through one
// connection cache, so requests to the same server reuse their connection.
// Requests run one at a time: a request asked for while another still runs
// first lets that one finish. Every request ends: at the latest after the
// connect time-out, when it moves less than the slowest rate over the stall
// span, after the total time-out, at the deadline, or when its body passes
// the size limit.
class InternetTransfer {
public:
    InternetTransfer();
    ~InternetTransfer();
    InternetTransfer(const InternetTransfer&) = delete;
    InternetTransfer& operator=(const InternetTransfer&) = delete;

    // Blocking fetches of the whole body.
    QByteArray fetchBytes(const QString& url);
    // The body decoded as a text file (UTF-8 when valid, else Windows-1252).
    QString fetchText(const QString& url);

    // Starts a HEAD request and returns at once; stillExecuting() is true
    // until it has completed.
    void startHead(const QString& url);
    // Moves a running request on (waiting briefly for its sockets) and tells
    // whether it still runs.
    bool stillExecuting();

    // The value of one header of the last response, "" when absent.
    QString header(const QString& name) const;
    // The last response's headers, beginning with its status line, each line
    // ended by CR LF; "" when no response came. FTP transfers report a status
    // line "FTP 200 OK" on success, the server's reply code on failure.
    QString allHeaders() const;
    // 0 after a request that reached its server, else the transfer library's
    // error code, with its description.
    int lastErrorCode() const;
    QString lastErrorText() const;
    // The status code of the last HTTP response's status line, also when its
    // body broke off afterwards; 0 when none came or for FTP.
    int responseStatus() const;

    // Seconds to wait for a connection, and the span over which a transfer
    // must move at least 1 KiB a second on average (15 and 30 until set).
    void setTimeouts(long connectSeconds, long stallSeconds);
    // A request whose body would grow past maxBytes stops and fails, with a
    // text that says the size limit was passed (64 MiB until set).
    void setBodyLimit(qint64 maxBytes);
    // Seconds a request may take in all; 0: no total limit (120 until set).
    void setTotalTimeout(long seconds);
    // The moment by which every request ends, name resolution and
    // connection included, whatever its other limits say (none until set).
    void setDeadline(QDeadlineTimer deadline);
    // The rate a transfer must keep on average over the stall span (1 KiB a
    // second until set).
    void setSlowestRate(qint64 bytesPerSecond);

private:
    // The engine module is loaded by the first request; nullptr (with the
    // reason in m_loadError) when it cannot be loaded.
    TransferEngine* engine();

    std::unique_ptr<TransferEngine> m_engine;
    bool m_loadTried = false;
    QString m_loadError;
    long m_connectSeconds = 15;
    long m_stallSeconds = 30;
    qint64 m_bodyLimit = 64 * 1024 * 1024;
    long m_totalSeconds = 120;
    QDeadlineTimer m_deadline = QDeadlineTimer::Forever;
    qint64 m_slowestRate = 1024;
};
