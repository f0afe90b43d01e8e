#include "host/fetch/Locations.h"

#include "host/Host.h"
#include "platform/LocalFiles.h"
#include <algorithm>

namespace {

// A Windows path with a drive letter, or a Linux path from the root.
bool IsAbsoluteLocalPath(const QString& text)
{
    return (text.size() >= 2 && text[1] == QLatin1Char(':')) || text.startsWith(QLatin1Char('/'));
}

}

bool IsRemoteLocation(const QString& location)
{
    // A secure page must never turn into a local path below the base folder.
    return location.startsWith(QLatin1String("HTTP:"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("HTTPS:"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("FTP:"), Qt::CaseInsensitive);
}

QString ResolveLocation(const Host& host, const QString& text)
{
    if (IsRemoteLocation(text) || IsAbsoluteLocalPath(text))
        return text;
    return host.baseFolder + text;
}

bool LocalFileExists(const QString& path)
{
    if (IsRemoteLocation(path))
        return false;
    return IsPlainLocalFile(path);
}

QString FolderOf(const QString& path)
{
    const qsizetype last = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return last < 0 ? QString() : path.left(last + 1);
}

bool IsOnline(Host& host) { return host.platform.network.isOnline(); }
