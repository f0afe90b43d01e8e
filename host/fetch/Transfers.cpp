#include "host/fetch/Transfers.h"

#include "common/NthField.h"
#include "host/Host.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

}

void WaitForTransfer(Host& host)
{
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
    return host.Inet1.lastErrorCode() == 0 && status.size() == 3 && status.startsWith(QLatin1Char('2'));
}

QString TempFolder()
{
    const QString folder = QDir::tempPath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString TempFileName()
{
    QTemporaryFile file(TempFolder() + QStringLiteral("jubXXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}
