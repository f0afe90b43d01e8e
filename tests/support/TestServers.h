#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <memory>
#include <optional>

// The answer the test HTTP server gives for one path.
struct HttpRoute {
    QString path {};
    int status = 200;
    QByteArray body {};
    QMap<QString, QString> headers {};
    double delaySeconds = 0;
    double stallSeconds = 0;
    int cutAfter = -1; // bytes of the body sent before the connection is cut
    // A body of that many bytes of "x", made as it is sent, instead of body.
    qint64 generatedBytes = -1;
    // False: no Content-Length; the body ends when the connection closes.
    bool announceSize = true;
    // When set, the body goes out in pieces of that many bytes, that many
    // seconds apart (a trickling server).
    int pieceBytes = 0;
    double intervalSeconds = 0;
};

// A self-signed certificate for 127.0.0.1 and its key, as PEM files.
struct TlsIdentity {
    QString certificate;
    QString key;
};

// Makes a new identity in the folder with openssl; nullopt when it fails.
std::optional<TlsIdentity> MakeSelfSignedIdentity(const QString& folder);

// A real HTTP server on 127.0.0.1 (tests/support/http_server.py, run with the
// system python3), whose answers the test sets and which counts requests.
// Given an identity, it speaks HTTPS; its own control requests trust it.
class TestHttpServer {
public:
    TestHttpServer();
    explicit TestHttpServer(const TlsIdentity& tls);
    ~TestHttpServer();
    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    QString url(const QString& path) const;
    void setRoute(const HttpRoute& route);
    // Requests seen for "METHOD /path"; "connections" counts connections.
    int count(const QString& key) const;
    void reset();

private:
    QByteArray control(const QString& path, const QByteArray& postBody) const;
    QProcess m_process;
    int m_port = 0;
    bool m_tls = false;
};

// A real FTP server (python3-pyftpdlib) serving a folder to anonymous users.
class TestFtpServer {
public:
    explicit TestFtpServer(const QString& folder);
    ~TestFtpServer();
    bool isRunning() const { return m_port > 0; }
    QString url(const QString& path) const;

private:
    QProcess m_process;
    int m_port = 0;
};
