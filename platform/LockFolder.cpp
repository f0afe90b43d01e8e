#include "platform/LockFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The runtime folder is the session's own: a folder of this user that no
// one else can write.
bool IsUsableRuntimeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    struct stat status { };
    const QByteArray path = QFile::encodeName(folder);
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid()
        && (status.st_mode & 022) == 0 && ::access(path.constData(), W_OK | X_OK) == 0;
}

QString MachineName()
{
    QString name = QSysInfo::machineHostName();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name.isEmpty() || name.startsWith(QLatin1Char('.')) ? QStringLiteral("localhost") : name;
}

QString DataLockFolder(const QString& applicationData)
{
    return applicationData + QStringLiteral("/ZEL/runtime-") + MachineName();
}

// The files (links and hidden ones too) directly in the folder, then the
// folder; nothing below it is entered.
void RemoveFlatFolder(const QString& folder)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder + QLatin1Char('/') + name);
    QDir().rmdir(folder);
}

} // namespace

std::optional<QString> PrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    ::mkdir(name.constData(), 0700);
    struct stat status { };
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()
        || (status.st_mode & 077) != 0)
        return std::nullopt;
    return path;
}

std::optional<QString> LockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (IsUsableRuntimeFolder(runtime))
        return runtime;
    const QString applicationData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (applicationData.isEmpty())
        return std::nullopt;
    QDir().mkpath(applicationData + QStringLiteral("/ZEL"));
    return PrivateFolder(DataLockFolder(applicationData));
}

void RemoveDataLockFolder()
{
    const QString applicationData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (applicationData.isEmpty())
        return;
    const QString folder = DataLockFolder(applicationData);
    struct stat status { };
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return;
    const QString hosts = folder + QStringLiteral("/ZELHosts");
    if (::lstat(QFile::encodeName(hosts).constData(), &status) == 0 && S_ISDIR(status.st_mode))
        RemoveFlatFolder(hosts);
    RemoveFlatFolder(folder);
}
