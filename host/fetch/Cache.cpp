#include "host/fetch/Cache.h"

#include "common/ControlCharacters.h"
#include "host/Host.h"
#include "platform/LocalFiles.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace {

// Position p (from 1) of a character is its code modulo 63; "0" stands at
// positions 1 and 11.
const QString Alphabet = QStringLiteral("01234567890ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
// Codes that are multiples of 63 ("?", "~") have no position.
const QChar NoPosition = QLatin1Char('_');

// The "." included.
constexpr qsizetype LongestExtension = 10;
// Keeps a data file apart from its index when the location has no usable
// extension; no index name holds a ".".
const QString PlainDataExtension = QStringLiteral(".dat");
const QString LineEnd = QStringLiteral("\r\n");

// The characters Windows-1252 puts at 0x80-0x9F; the C1 codes it leaves
// undefined keep their own code.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

// The Windows-1252 code of a character that has one, else its UTF-16 code.
unsigned AnsiCode(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit >= 0x80) {
        const auto found = std::find(Cp1252High.begin(), Cp1252High.end(), unit);
        if (found != Cp1252High.end())
            return 0x80 + static_cast<unsigned>(found - Cp1252High.begin());
    }
    return unit;
}

QChar CacheCharacter(QChar c)
{
    const unsigned position = AnsiCode(c) % 63;
    return position == 0 ? NoPosition : Alphabet[position - 1];
}

// The part of the location after its last "/" or "\", before any "?" or "#".
QString LastPathSegment(const QString& location)
{
    qsizetype end = location.size();
    for (const QChar mark : { QLatin1Char('?'), QLatin1Char('#') }) {
        const qsizetype found = location.indexOf(mark);
        if (found >= 0)
            end = std::min(end, found);
    }
    const QString path = location.left(end);
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(separator + 1);
}

bool IsLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsUsableExtension(const QString& extension)
{
    return extension.size() >= 2 && extension.size() <= LongestExtension
        && std::all_of(extension.begin() + 1, extension.end(), IsLetterOrDigit);
}

// Cache names are exact: no "\" mapping and no matching without case, which
// could find the files of another location.
std::optional<QByteArray> ReadCacheFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Line n (from 1) of the location's index file; nullopt when the file
// cannot be read or has fewer lines. Lines end at CR LF as written, or at a
// lone CR or LF.
std::optional<QString> ReadIndexLine(const Host& host, const QString& location, int n)
{
    const std::optional<QByteArray> bytes = ReadCacheFile(CacheIndexPath(host, location));
    if (!bytes)
        return std::nullopt;
    const QString text = DecodeText(*bytes);
    auto start = text.begin();
    for (int line = 1;; ++line) {
        const auto end = std::find_if(start, text.end(), IsLineBreak);
        if (line == n)
            return QString(start, end - start);
        if (end == text.end())
            return std::nullopt;
        start = end + 1;
        if (*end == QLatin1Char('\r') && start != text.end() && *start == QLatin1Char('\n'))
            ++start;
    }
}

// A file that already holds the bytes (a download that did not change) is
// only marked as written now, so the purge counts its days from this fetch;
// the disk is spared the rewrite. The purge counts calendar days, so a file
// written since the start of today needs no mark. A mark that fails costs no
// more than an earlier purge.
bool MarkIfUnchanged(const QString& path, const QByteArray& bytes)
{
    const std::optional<QDateTime> written = ModifiedIfHolding(path, bytes);
    if (!written)
        return false;
    if (*written < QDate::currentDate().startOfDay())
        MarkModifiedNow(path);
    return true;
}

// Cache files can be fetched again: they are replaced atomically, but need
// not be synced to the disk before the Moxlet goes on.
bool ReplaceCacheFile(const QString& path, const QByteArray& bytes)
{
    return WriteFileAtomically(path, bytes, SyncToDisk::No, 0600);
}

// Data first, index last: an index never names a data file that is missing
// or half written. A new or changed data file gets its index written anew
// without comparing: the old one, if any, belongs to other bytes.
bool WriteEntry(const Host& host, const QString& location, const QString& index, const QByteArray& bytes)
{
    // Without a cache folder the files would land in the current one.
    if (host.cacheFolder.isEmpty())
        return false;
    const QString indexPath = CacheIndexPath(host, location);
    const QByteArray indexBytes = index.toUtf8();
    const QString dataPath = CacheDataPath(host, location);
    if (MarkIfUnchanged(dataPath, bytes))
        return MarkIfUnchanged(indexPath, indexBytes) || ReplaceCacheFile(indexPath, indexBytes);
    return ReplaceCacheFile(dataPath, bytes) && ReplaceCacheFile(indexPath, indexBytes);
}
}

QString CacheName(const QString& location)
{
    QString name(location.size(), Qt::Uninitialized);
    std::transform(location.begin(), location.end(), name.begin(), CacheCharacter);
    return name;
}

QString LocationExtension(const QString& location)
{
    const QString segment = LastPathSegment(location);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString extension = segment.mid(dot);
    return IsUsableExtension(extension) ? extension : QString();
}

QString CacheIndexPath(const Host& host, const QString& location) { return host.cacheFolder + CacheName(location); }

QString CacheDataPath(const Host& host, const QString& location)
{
    const QString extension = LocationExtension(location);
    return CacheIndexPath(host, location) + (extension.isEmpty() ? PlainDataExtension : extension);
}

bool IsCached(const Host& host, const QString& location, CacheEntryKind kind)
{
    // Without a cache folder the names would be looked up in the current one.
    if (host.cacheFolder.isEmpty())
        return false;
    if (!QFileInfo(CacheIndexPath(host, location)).isFile() || !QFileInfo(CacheDataPath(host, location)).isFile())
        return false;
    const int locationLine = kind == CacheEntryKind::Resource ? 2 : 1;
    const std::optional<QString> recorded = ReadIndexLine(host, location, locationLine);
    return recorded && *recorded == location;
}

QString ReadFirstIndexLine(const Host& host, const QString& location)
{
    return ReadIndexLine(host, location, 1).value_or(QString());
}

std::optional<QByteArray> ReadCacheData(const Host& host, const QString& location, CacheEntryKind kind)
{
    if (!IsCached(host, location, kind))
        return std::nullopt;
    return ReadCacheFile(CacheDataPath(host, location));
}

bool WriteResourceEntry(const Host& host, const QString& location, const QString& lastModified, const QByteArray& bytes)
{
    const QString index
        = lastModified + LineEnd + location + LineEnd + QLatin1Char(' ') + QString::number(bytes.size() - 1) + LineEnd;
    return WriteEntry(host, location, index, bytes);
}

bool WriteDocumentEntry(const Host& host, const QString& location, qsizetype textLength, const QByteArray& bytes)
{
    const QString index = location + LineEnd + QLatin1Char(' ') + QString::number(textLength) + LineEnd;
    return WriteEntry(host, location, index, bytes);
}
