#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class Host;

// The cache folder keeps one index file and one data file per remote
// location, named after the location.

// One alphabet character per character of the location, so the name is as
// long as the location.
QString CacheName(const QString& location);

// The "." and file type of the location's last path segment (before any "?"
// or "#"), "" when that segment has no short type of letters and digits: the
// data file always lands in the cache folder.
QString LocationExtension(const QString& location);

QString CacheIndexPath(const Host& host, const QString& location);
QString CacheDataPath(const Host& host, const QString& location);

// Resources and documents write index files of their own layouts into the
// same names; each records the location on a line of its own.
enum class CacheEntryKind { Resource, Document };

// Both files of the location are there and the index records this very
// location: other locations share the name (it keeps only each character's
// code modulo 63), and their files are no copy of this one. An index whose
// data file is missing (a crash between the writes) is no cached copy.
bool IsCached(const Host& host, const QString& location, CacheEntryKind kind);

// The first line of the location's index file, "" when it has none.
QString ReadFirstIndexLine(const Host& host, const QString& location);

// The bytes of the location's data file; nullopt when it is not cached (as
// IsCached tells) or cannot be read.
std::optional<QByteArray> ReadCacheData(const Host& host, const QString& location, CacheEntryKind kind);

// A fetched resource: its bytes, and an index naming the "last-modified"
// value of the HEAD request made before the download ("" when none was
// made). False when a file could not be written; the earlier entry then
// still stands or is no cached copy.
bool WriteResourceEntry(const Host& host, const QString& location, const QString& lastModified, const QByteArray& bytes);

// A fetched document: its bytes as received, and an index with the location
// and the length of its text in characters.
bool WriteDocumentEntry(const Host& host, const QString& location, qsizetype textLength, const QByteArray& bytes);
