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
    host.Inet1.startHead(location);
    WaitForTransfer(host);
    const QString value = host.Inet1.header(QStringLiteral("last-modified"));
    WaitForTransfer(host);
    return value;
}

}

CachedCopyCheck CheckCachedCopy(Host& host, const QString& location)
{
    if (host.cacheLevel == AlwaysDownload || !IsCached(host, location))
        return {};
    if (host.cacheLevel == UseCachedCopy)
        return { true, QString() };
    const QString lastModified = HeadLastModified(host, location);
    return { lastModified == ReadFirstIndexLine(host, location), lastModified };
}

std::optional<QByteArray> DownloadResource(Host& host, const QString& location)
{
    WaitForTransfer(host);
    QByteArray bytes = host.Inet1.fetchBytes(location);
    if (!LastTransferSucceeded(host))
        return std::nullopt;
    return bytes;
}
