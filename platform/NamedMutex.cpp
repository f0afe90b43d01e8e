#include "platform/NamedMutex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// Another process's Exists holds the exclusive lock only for a moment; a
// lock held longer than this is left alone rather than waited for.
constexpr int SharedLockAttempts = 50;
constexpr auto SharedLockPause = std::chrono::milliseconds(2);

// The name becomes one file name: separators must not lead elsewhere.
QString LockFileStem(const QString& name)
{
    QString stem = name;
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    stem.replace(QChar(0), QLatin1Char('_'));
    return stem;
}

bool IsUsableRuntimeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable() && info.isExecutable();
}

QString LockFilePath(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (IsUsableRuntimeFolder(runtime))
        return runtime + QLatin1Char('/') + LockFileStem(name) + QStringLiteral(".lock");
    return QDir::tempPath() + QLatin1Char('/') + LockFileStem(name) + QLatin1Char('-') + QString::number(getuid())
        + QStringLiteral(".lock");
}

int OpenLockFile(const QString& name, int flags)
{
    // No symlink is followed: the fallback folder is shared by all users.
    const QByteArray path = QFile::encodeName(LockFilePath(name));
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int TryLock(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

void HoldShared(int fd)
{
    for (int attempt = 0; attempt < SharedLockAttempts; ++attempt) {
        if (TryLock(fd, LOCK_SH) == 0 || errno != EWOULDBLOCK)
            return;
        std::this_thread::sleep_for(SharedLockPause);
    }
}

}

NamedMutex::~NamedMutex()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<NamedMutex> NamedMutex::Create(const QString& name)
{
    const int fd = OpenLockFile(name, O_RDWR | O_CREAT);
    if (fd >= 0)
        HoldShared(fd);
    return std::unique_ptr<NamedMutex>(new NamedMutex(fd));
}

bool NamedMutex::Exists(const QString& name)
{
    const int fd = OpenLockFile(name, O_RDONLY);
    if (fd < 0)
        return false;
    const bool held = TryLock(fd, LOCK_EX) != 0 && errno == EWOULDBLOCK;
    // Closing the descriptor also gives back a lock that was just taken.
    ::close(fd);
    return held;
}
