#include "common/Folders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Blanks around the path and one NUL ending it are not part of it.
QString cleanedPath(const QString& reported)
{
    QString path = trimBlanks(reported);
    if (path.endsWith(QChar(0)))
        path.chop(1);
    return trimBlanks(path);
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
