#include "platform/NamedMutex.h"

#include "platform/LockFolder.h"
#include <QFile>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

bool IsOwnRegularFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_uid == ::getuid(); }

// Only a regular file of this user's own is a lock: a link, a pipe (whose
// opening would wait for a writer) or another user's file is none.
int OpenLockFile(const QString& name, int flags)
{
    const std::optional<QString> folder = LockFolder();
    if (!folder)
        return -1;
    const QByteArray path = QFile::encodeName(*folder + QLatin1Char('/') + LockFileStem(name) + QStringLiteral(".lock"));
    struct stat before { };
    const bool existed = ::lstat(path.constData(), &before) == 0;
    if (existed && !IsOwnRegularFile(before))
        return -1;
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat opened { };
    if (::fstat(fd, &opened) != 0 || !IsOwnRegularFile(opened)
        || (existed && (opened.st_dev != before.st_dev || opened.st_ino != before.st_ino))) {
        ::close(fd);
        return -1;
    }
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
