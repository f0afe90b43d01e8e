#include "host/fetch/RemoteResource.h"

#include "host/Host.h"
#include "host/fetch/Cache.h"
#include "host/fetch/Transfers.h"

namespace {

// Cache levels; every other value asks the server.
constexpr int32_t AlwaysDownload = 0;
constexpr int32_t UseCachedCopy = 2;

// Events run while the HEAD request is under way.
QString HeadLastModified(Host& host, const QString& location)
{
    WaitForTransfer(host);
    StartHeadRequest(host, location);
    WaitForTransfer(host);
    const QString value = host.Inet1.header(QStringLiteral("last-modified"));
    WaitForTransfer(host);
    return value;
}

}

CachedCopyCheck CheckCachedCopy(Host& host, const QString& location)
{
    if (host.cacheLevel == AlwaysDownload || !IsCached(host, location, CacheEntryKind::Resource))
        return {};
    if (host.cacheLevel == UseCachedCopy)
        return { true, QString() };
    const QString lastModified = HeadLastModified(host, location);
    return { lastModified == ReadFirstIndexLine(host, location), lastModified };
}

std::optional<QByteArray> DownloadResource(Host& host, const QString& location)
{
    WaitForTransfer(host);
    QByteArray bytes = FetchBody(host, location, FetchedKind::Resource);
    if (LastTransferSucceeded(host))
        return bytes;
    // Outside a script line (the loading image, a form's background) the
    // location stands for the line.
    KeepFetchFailure(host, location, host.scriptLine.isEmpty() ? location : host.scriptLine);
    return std::nullopt;
}
