#include "host/fetch/Transfers.h"

#include "common/NthField.h"
#include "host/Host.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

qint64 BodyLimit(const Host& host, FetchedKind kind)
{
    return kind == FetchedKind::Document ? host.transferLimits.documentBytes : host.transferLimits.resourceBytes;
}

// Why the last request failed, in a form that follows "location: ".
QString FailureReason(Host& host)
{
    if (host.Inet1.lastErrorCode() != 0)
        return host.Inet1.lastErrorText();
    const QString statusLine = NthField(host.Inet1.allHeaders(), 1, LineEnd, CompareMode::Exact);
    if (statusLine.isEmpty())
        return QStringLiteral("no answer came");
    // The status code and its phrase, without the protocol's name.
    return QStringLiteral("the server answered ") + statusLine.section(QLatin1Char(' '), 1);
}

}

void WaitForTransfer(Host& host)
{
    // One pass runs even when the service is idle, so a request started by a pending event is
    // waited for too.
    QCoreApplication::processEvents();
    while (host.Inet1.stillExecuting())
        QCoreApplication::processEvents();
}

QString LastStatusCode(Host& host)
{
    // Only the status line: a status line without a reason phrase
    // ("HTTP/2 200") would otherwise run on into the next header.
    const QString statusLine = NthField(host.Inet1.allHeaders(), 1, LineEnd, CompareMode::Exact);
    return NthField(statusLine, 2, QStringLiteral(" "), CompareMode::IgnoreCase);
}

bool LastTransferSucceeded(Host& host)
{
    const QString status = LastStatusCode(host);
    // The length test turns down an empty status or a malformed one such as "20"; "204" passes,
    // "304" does not.
    return host.Inet1.lastErrorCode() == 0 && status.size() == 3 && status.startsWith(QLatin1Char('2'));
}

QByteArray FetchBody(Host& host, const QString& location, FetchedKind kind)
{
    // Set anew for each fetch, because the last one may have been of the other kind.
    host.Inet1.setBodyLimit(BodyLimit(host, kind));
    host.Inet1.setTotalTimeout(host.transferLimits.totalSeconds);
    return host.Inet1.fetchBytes(location);
}

void StartHeadRequest(Host& host, const QString& location)
{
    host.Inet1.setTotalTimeout(host.transferLimits.totalSeconds);
    host.Inet1.startHead(location);
}

void KeepFetchFailure(Host& host, const QString& location, const QString& line)
{
    host.AddDiagnostic(line, location + QStringLiteral(": ") + FailureReason(host), host.CurrentOrigin(location));
}

QString TempFolder()
{
    const QString folder = QDir::tempPath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString TempFileName()
{
    QTemporaryFile file(TempFolder() + QStringLiteral("jubXXXXXX"));
    // Otherwise the destructor would delete the file on return; removing it is left to the caller.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}
