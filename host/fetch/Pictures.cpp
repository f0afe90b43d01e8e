#include "host/fetch/Pictures.h"

#include "host/Host.h"
#include "host/fetch/Cache.h"
#include "host/fetch/Locations.h"
#include "host/fetch/RemoteResource.h"
#include "host/script/ScriptError.h"
#include "platform/LocalFiles.h"
#include "platform/MemoryPages.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <optional>

namespace {

// The format of the usual picture files, told by their first bytes. Naming
// it lets the reader go straight to its decoder instead of loading every
// image plugin of the system to ask each whether it can read the file.
QByteArray KnownFormat(const QByteArray& head)
{
    struct Signature {
        const char* bytes;
        int length;
        const char* format;
    };
    static const Signature signatures[] = {
        { "BM", 2, "bmp" },
        { "\x89PNG", 4, "png" },
        { "GIF8", 4, "gif" },
        { "\xFF\xD8\xFF", 3, "jpeg" },
        { "\x00\x00\x01\x00", 4, "ico" },
        { "\x00\x00\x02\x00", 4, "cur" },
    };
    for (const Signature& signature : signatures) {
        if (head.startsWith(QByteArray(signature.bytes, signature.length)))
            return signature.format;
    }
    return {};
}

// The content decides the format, as the system's picture loader does,
// whatever the name says.
void ChooseFormat(QImageReader& reader, const QByteArray& format)
{
    if (format.isEmpty()) {
        reader.setDecideFormatFromContent(true);
    } else {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    }
}

// A bitmap's image is made ready from its header at most this large: a
// header that claims far more than its file holds makes the decode touch
// no more memory than this, and no more than the reader would allocate.
qint64 LargestPreparedImage()
{
    constexpr qint64 Largest = 64 * 1024 * 1024;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit > 0 ? std::min(Largest, limit) : Largest;
}

// The image that the header of a bitmap announces, its pages ready for the
// decoder to write; null when the header tells no image within the limit.
QImage PreparedImage(QImageReader& reader)
{
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return QImage();
    const qint64 bytes = qint64(size.width()) * size.height() * QImage::toPixelFormat(format).bitsPerPixel() / 8;
    if (bytes > LargestPreparedImage())
        return QImage();
    QImage image(size, format);
    if (!image.isNull())
        PrepareForWriting(image.bits(), size_t(image.sizeInBytes()));
    return image;
}

// A bitmap, the usual skin, decodes into an image made ready from its
// header, which the reader fills in place instead of allocating its own and
// taking the pages of a few megabytes one fault at a time. Nothing when
// that cannot be done or the decode fails: the ordinary decode then gives
// the picture or the reason.
std::optional<QImage> DecodeBitmapInPlace(QIODevice& device, const QByteArray& format)
{
    if (format != "bmp")
        return std::nullopt;
    QImageReader reader(&device);
    ChooseFormat(reader, format);
    QImage picture = PreparedImage(reader);
    if (picture.isNull() || !reader.read(&picture))
        return std::nullopt;
    return picture;
}

// A null image leaves the reason in error.
QImage DecodePicture(QIODevice& device, QString& error)
{
    const QByteArray format = KnownFormat(device.peek(8));
    const qint64 start = device.pos();
    if (std::optional<QImage> picture = DecodeBitmapInPlace(device, format))
        return *picture;
    device.seek(start);
    QImageReader reader(&device);
    ChooseFormat(reader, format);
    QImage picture = reader.read();
    if (picture.isNull())
        error = reader.errorString();
    return picture;
}

// Decodes a local picture file.
QImage DecodeLocalPicture(const QString& location)
{
    if (!LocalFileExists(location))
        throw ScriptError(QStringLiteral("The picture file %1 does not exist.").arg(location));
    QFile file(MapLocalPath(location));
    if (!file.open(QIODevice::ReadOnly))
        throw ScriptError(QStringLiteral("The picture file %1 could not be read: %2").arg(location, file.errorString()));
    QString error;
    QImage picture = DecodePicture(file, error);
    if (picture.isNull())
        throw ScriptError(QStringLiteral("The picture file %1 could not be read: %2").arg(location, error));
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
    QString error;
    QImage picture = DecodePicture(buffer, error);
    if (picture.isNull())
        throw ScriptError(QStringLiteral("The picture %1 could not be read: %2").arg(location, error));
    return picture;
}

QImage DecodeCachedPicture(const Host& host, const QString& location)
{
    const std::optional<QByteArray> bytes = ReadCacheData(host, location, CacheEntryKind::Resource);
    if (!bytes)
        throw ScriptError(QStringLiteral("The cached copy of the picture %1 could not be read.").arg(location));
    return DecodePictureBytes(*bytes, location);
}

// Offline a cached copy is used at every cache level; an uncached picture
// gets no entry, so it is asked for anew once it can be had.
QImage GetOfflinePicture(Host& host, const QString& location)
{
    if (!IsCached(host, location, CacheEntryKind::Resource))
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
    if (!bytes && IsCached(host, location, CacheEntryKind::Resource)) {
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
    host.NoteLocalSource(resolved);
    return GetLocalPicture(host, resolved);
}
