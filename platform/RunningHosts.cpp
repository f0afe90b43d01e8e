#include "platform/RunningHosts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString LockPrefix = QStringLiteral("host-");

// A folder of the runtime folder when there is a usable one; otherwise one
// of this user's own in the shared temporary folder, which must be a real
// folder owned by the user and closed to others.
QString HostsFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo info(runtime);
    const QString folder = !runtime.isEmpty() && info.isDir() && info.isWritable()
        ? runtime + QStringLiteral("/ZELHosts")
        : QDir::tempPath() + QStringLiteral("/ZELHosts-") + QString::number(getuid());
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    struct stat status { };
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()
        || (status.st_mode & 077) != 0)
        return QString();
    return folder;
}

bool TryLockExclusive(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// True when some process holds the file's lock; a file nobody holds is
// removed while this process holds it, so a host that is just registering
// (it locks before it names its file) is never taken for a stale one.
bool IsHeld(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool free = TryLockExclusive(fd);
    if (free)
        ::unlink(name.constData());
    ::close(fd);
    return !free;
}

}

HostRegistration::~HostRegistration()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

std::unique_ptr<HostRegistration> HostRegistration::Register()
{
    const QString folder = HostsFolder();
    if (folder.isEmpty())
        return std::unique_ptr<HostRegistration>(new HostRegistration(-1, QString()));
    // Locked under a name the count does not read, then renamed into place.
    QByteArray pending = QFile::encodeName(folder + QStringLiteral("/pending-XXXXXX"));
    const int fd = ::mkostemp(pending.data(), O_CLOEXEC);
    if (fd < 0)
        return std::unique_ptr<HostRegistration>(new HostRegistration(-1, QString()));
    const QString path = folder + QLatin1Char('/') + LockPrefix + QFile::decodeName(pending).section(QLatin1Char('-'), -1);
    if (!TryLockExclusive(fd) || ::rename(pending.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(pending.constData());
        ::close(fd);
        return std::unique_ptr<HostRegistration>(new HostRegistration(-1, QString()));
    }
    return std::unique_ptr<HostRegistration>(new HostRegistration(fd, path));
}

int CountRunningHosts()
{
    const QString folder = HostsFolder();
    if (folder.isEmpty())
        return 0;
    int running = 0;
    const QStringList names
        = QDir(folder).entryList({ LockPrefix + QLatin1Char('*') }, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        if (IsHeld(folder + QLatin1Char('/') + name))
            ++running;
    }
    return running;
}
