#include "host/desktop/UninstallList.h"

#include "common/Folders.h"
#include "common/SystemInstallation.h"
#include "common/TrimBlanks.h"
#include "platform/LocalFiles.h"
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {

const QString ListName = QStringLiteral("uninsZEL.dat");

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}

QString UserDataFolder(const QString& programFolder)
{
    const QString applicationData = TrimBlanks(GetSpecialFolder(SpecialFolder::ApplicationData).value_or(QString()));
    if (applicationData.isEmpty())
        return WithTrailingSlash(programFolder);
    return WithTrailingSlash(applicationData) + QStringLiteral("ZEL/");
}

QString UninstallListPath(const QString& programFolder, const QString& dataFolder)
{
    const QFileInfo folder(programFolder);
    if (folder.ownerId() == geteuid() && folder.isWritable() && !IsSystemInstallation(programFolder))
        return WithTrailingSlash(programFolder) + ListName;
    return WithTrailingSlash(dataFolder) + ListName;
}

QStringList UninstallListPaths(const QString& programFolder, const QString& dataFolder)
{
    QStringList paths { WithTrailingSlash(programFolder) + ListName };
    const QString inDataFolder = WithTrailingSlash(dataFolder) + ListName;
    if (QDir::cleanPath(inDataFolder) != QDir::cleanPath(paths.first()))
        paths.append(inDataFolder);
    return paths;
}

bool AppendToUninstallList(const QString& listPath, const QString& line)
{
    const QString folder = QFileInfo(listPath).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    // A link planted at the list is replaced, and what it points to is not
    // taken into the list.
    const bool planted = QFileInfo(listPath).isSymLink();
    QByteArray bytes = planted ? QByteArray() : ReadLocalFile(listPath).value_or(QByteArray());
    bytes += line.toUtf8() + "\r\n";
    return WriteFileAtomically(listPath, bytes);
}

QStringList ReadUninstallList(const QString& listPath)
{
    const QString text = DecodeText(ReadLocalFile(listPath).value_or(QByteArray()));
    // The line end after the last entry yields one more, empty line: "a\r\nb\r\n" gives "a", "b"
    // and "", which callers must tolerate.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}
