/*
 * Makes single folders and finds special ones through Qt's standard paths. A lookup maps the id to
 * Qt's location, cleans the result and turns an empty path into nullopt.
 */
#include "common/Folders.h"

#include "common/TrimBlanks.h"
#include <QDir>
#include <QStandardPaths>

namespace {

// Blanks around the path and one NUL ending it are not part of it.
QString cleanedPath(const QString& reported)
{
    QString path = TrimBlanks(reported);
    if (path.endsWith(QChar(0)))
        path.chop(1);
    // Trimmed again because cutting the NUL can bare more blanks: "/a ", NUL becomes "/a " and
    // then "/a".
    return TrimBlanks(path);
}

QString systemLocation(SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case SpecialFolder::ApplicationData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    return QString();
}

} // namespace

void EnsureFolder(const QString& path)
{
    if (path.isEmpty() || QDir(path).exists())
        return;
    QDir().mkdir(path);
}

std::optional<QString> GetSpecialFolder(SpecialFolder folder)
{
    const QString path = cleanedPath(systemLocation(folder));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
