#include "host/fetch/LocalFile.h"

#include "host/Host.h"
#include "host/fetch/Cache.h"
#include "host/fetch/Locations.h"
#include "host/fetch/RemoteResource.h"
#include "host/script/ScriptError.h"

namespace {

// The cached copy when there is one, else the location itself.
QString CachedOrLocation(const Host& host, const QString& location)
{
    return IsCached(host, location, CacheEntryKind::Resource) ? CacheDataPath(host, location) : location;
}

QString DownloadFile(Host& host, const QString& location, const QString& lastModified)
{
    const std::optional<QByteArray> bytes = DownloadResource(host, location);
    // A failed fetch writes nothing, so an older cached copy survives and is used, even one the
    // check has just turned down.
    if (!bytes)
        return CachedOrLocation(host, location);
    if (!WriteResourceEntry(host, location, lastModified, *bytes))
        throw ScriptError(QStringLiteral("The cache files for %1 could not be written.").arg(location));
    return CacheDataPath(host, location);
}

}

QString GetLocalFile(Host& host, const QString& location)
{
    const QString resolved = ResolveLocation(host, location);
    if (!IsRemoteLocation(resolved)) {
        host.NoteLocalSource(resolved);
        return resolved;
    }
    if (!IsOnline(host))
        return CachedOrLocation(host, resolved);
    const CachedCopyCheck check = CheckCachedCopy(host, resolved);
    if (check.useCachedCopy)
        return CacheDataPath(host, resolved);
    return DownloadFile(host, resolved, check.lastModified);
}
