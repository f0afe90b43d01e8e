#include "host/desktop/PreUninstall.h"

#include "common/TrimBlanks.h"
#include "host/Host.h"
#include "host/desktop/Shortcuts.h"
#include "host/desktop/UninstallList.h"
#include "platform/FolderRemoval.h"
#include "platform/LockFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString LinkSuffix = QStringLiteral(".desktop");

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Only lines that name shortcuts this program wrote lead to a deletion: a
// list is plain text anyone who can write its folder may have changed.
void DeleteListedShortcuts(const Host& host, const QString& listPath)
{
    for (const QString& line : ReadUninstallList(listPath)) {
        if (line.right(LinkSuffix.size()).toLower() == LinkSuffix && IsDesktopShortcut(host, line))
            QFile::remove(line);
    }
    QFile::remove(listPath);
}

// The subfolders of the folder with that name in any letter case: Windows
// takes "Cache" and the cache folder "cache" for one folder.
QStringList SubfoldersNamed(const QString& folder, const QString& name)
{
    QStringList matches;
    const QStringList entries = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            matches.append(WithTrailingSlash(folder) + entry);
    }
    return matches;
}

bool SameFolder(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

}

void DeleteFolder(const QString& path)
{
    const QString trimmed = TrimBlanks(path);
    if (trimmed.isEmpty() || trimmed == QLatin1String("/") || trimmed == QLatin1String("\\")
        || trimmed.startsWith(QLatin1Char('.')))
        return;
    RemovePlainFilesAndFolder(WithTrailingSlash(trimmed));
}

void PreUninstall(Host& host)
{
    const QString programFolder = QFileInfo(host.platform.programFile).absolutePath();
    const QString dataFolder = UserDataFolder(programFolder);
    for (const QString& list : UninstallListPaths(programFolder, dataFolder))
        DeleteListedShortcuts(host, list);
    for (const QString& name : { QStringLiteral("Updates"), QStringLiteral("Cache") }) {
        for (const QString& folder : SubfoldersNamed(dataFolder, name))
            DeleteFolder(folder);
    }
    RemoveDataLockFolder();
    if (!SameFolder(dataFolder, WithTrailingSlash(programFolder)))
        DeleteFolder(dataFolder);
}
