#include "host/fetch/Pictures.h"

#include "host/Host.h"
#include "host/fetch/Cache.h"
#include "host/fetch/Locations.h"
#include "host/fetch/RemoteResource.h"
#include "host/script/ScriptError.h"
#include "platform/LocalFiles.h"
#include <QBuffer>
#include <QImageReader>

namespace {

// Decodes a local picture file; the file's content decides the format, as
// the system's picture loader does, whatever its name says.
QImage DecodeLocalPicture(const QString& location)
{
    if (!LocalFileExists(location))
        throw ScriptError(QStringLiteral("The picture file %1 does not exist.").arg(location));
    QImageReader reader(MapLocalPath(location));
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull())
        throw ScriptError(QStringLiteral("The picture file %1 could not be read: %2").arg(location, reader.errorString()));
    return picture;
}

QImage GetLocalPicture(Host& host, const QString& location)
{
    // The entry is added before decoding, so a file that fails is not tried
    // again in this process.
    PictureTable::Entry& entry = host.pictures.append(location);
    entry.picture = DecodeLocalPicture(location);
    return entry.picture;
}

// Decoding straight from memory leaves no temporary file behind, and a body
// that is no picture fails here, before anything reaches the cache.
QImage DecodePictureBytes(const QByteArray& bytes, const QString& location)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull())
        throw ScriptError(QStringLiteral("The picture %1 could not be read: %2").arg(location, reader.errorString()));
    return picture;
}

QImage DecodeCachedPicture(const Host& host, const QString& location)
{
    const std::optional<QByteArray> bytes = ReadCacheData(host, location);
    if (!bytes)
        throw ScriptError(QStringLiteral("The cached copy of the picture %1 could not be read.").arg(location));
    return DecodePictureBytes(*bytes, location);
}

// Offline a cached copy is used at every cache level; an uncached picture
// gets no entry, so it is asked for anew once it can be had.
QImage GetOfflinePicture(Host& host, const QString& location)
{
    if (!IsCached(host, location))
        return QImage();
    PictureTable::Entry& entry = host.pictures.append(location);
    entry.picture = DecodeCachedPicture(host, location);
    return entry.picture;
}

// A failed fetch is a location that cannot be had now: the cached copy
// stands in, and without one the entry goes again.
QImage DownloadPicture(Host& host, PictureTable::Entry& entry, const QString& lastModified)
{
    const QString location = entry.location;
    const std::optional<QByteArray> bytes = DownloadResource(host, location);
    if (!bytes && IsCached(host, location)) {
        entry.picture = DecodeCachedPicture(host, location);
        return entry.picture;
    }
    if (!bytes) {
        host.pictures.remove(location);
        return QImage();
    }
    entry.picture = DecodePictureBytes(*bytes, location);
    if (!WriteResourceEntry(host, location, lastModified, *bytes))
        throw ScriptError(QStringLiteral("The cache files for %1 could not be written.").arg(location));
    return entry.picture;
}

// The entry is added before the first transfer: a handler that asks for the
// same picture while this one loads finds it and gets no picture.
QImage GetRemotePicture(Host& host, const QString& location)
{
    if (!IsOnline(host))
        return GetOfflinePicture(host, location);
    PictureTable::Entry& entry = host.pictures.append(location);
    const CachedCopyCheck check = CheckCachedCopy(host, location);
    if (!check.useCachedCopy)
        return DownloadPicture(host, entry, check.lastModified);
    entry.picture = DecodeCachedPicture(host, location);
    return entry.picture;
}

}

QImage GetPicture(Host& host, const QString& location)
{
    const QString resolved = ResolveLocation(host, location);
    if (const PictureTable::Entry* entry = host.pictures.find(resolved))
        return entry->picture;
    if (IsRemoteLocation(resolved))
        return GetRemotePicture(host, resolved);
    return GetLocalPicture(host, resolved);
}
