#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class Host;

// What the cache level makes of a remote location while online.
struct CachedCopyCheck {
    bool useCachedCopy = false;
    // The "last-modified" answer of the HEAD request made for the check,
    // "" when none was made; it heads the index of the next download.
    QString lastModified;
};

// Level 0 downloads again, level 2 takes a cached copy unasked, any other
// level takes it while the server's "last-modified" equals the first index
// line. An uncached location is always downloaded.
CachedCopyCheck CheckCachedCopy(Host& host, const QString& location);

// The body of the location; nullopt when the fetch failed (no answer, a cut
// transfer, a status other than 2xx, a limit passed), so that an error page
// never stands in for the resource. A failure is kept as a diagnostic of the
// script line that asked.
std::optional<QByteArray> DownloadResource(Host& host, const QString& location);
