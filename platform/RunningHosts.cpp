#include "platform/RunningHosts.h"

#include "platform/LockFolder.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString LockPrefix = QStringLiteral("host-");
const QString PendingPrefix = QStringLiteral("pending-");
const QString FolderLockName = QStringLiteral(".count");

// Counting takes a moment; a folder lock held longer than this belongs to a
// process that hangs, and the hosts then cannot be counted.
constexpr int FolderLockAttempts = 200;
constexpr auto FolderLockPause = std::chrono::milliseconds(10);

std::optional<QString> HostsFolder()
{
    const std::optional<QString> folder = LockFolder();
    if (!folder)
        return std::nullopt;
    return PrivateFolder(*folder + QStringLiteral("/ZELHosts"));
}

int TryLock(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

// A regular file of this user's own, never through a link or a pipe.
int OpenOwnFile(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The lock over the whole folder, held while hosts are counted and slots
// taken; released when the object goes.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_fd(OpenOwnFile(folder + QLatin1Char('/') + FolderLockName, O_RDWR | O_CREAT))
    {
        for (int attempt = 0; m_fd >= 0 && attempt < FolderLockAttempts; ++attempt) {
            if (TryLock(m_fd, LOCK_EX) == 0) {
                m_held = true;
                return;
            }
            std::this_thread::sleep_for(FolderLockPause);
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

// True when some process holds the file's lock; a file nobody holds is
// left over and removed while this process holds it.
bool IsHeld(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool free = TryLock(fd, LOCK_EX) == 0;
    if (free)
        ::unlink(name.constData());
    ::close(fd);
    return !free;
}

// Counts the held slots and removes the files of hosts that ended: those
// of slots (a host killed by a signal leaves its file) and those of
// registrations that stopped between creating and naming their file. The
// caller holds the folder lock.
int CountAndPurge(const QString& folder)
{
    int running = 0;
    const QStringList names = QDir(folder).entryList(
        { LockPrefix + QLatin1Char('*'), PendingPrefix + QLatin1Char('*') }, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        if (IsHeld(folder + QLatin1Char('/') + name) && name.startsWith(LockPrefix))
            ++running;
    }
    return running;
}

} // namespace

// Makes and locks new slot files; a friend of HostRegistration.
struct SlotFiles {
    static std::unique_ptr<HostRegistration> None() { return std::unique_ptr<HostRegistration>(new HostRegistration(-1, {})); }

    // Locked under a name the count does not take for a slot, then renamed
    // into place: a count that does not hold the folder lock never sees an
    // unlocked slot.
    static std::unique_ptr<HostRegistration> Create(const QString& folder)
    {
        QByteArray pending = QFile::encodeName(folder + QLatin1Char('/') + PendingPrefix + QStringLiteral("XXXXXX"));
        const int fd = ::mkostemp(pending.data(), O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        const QString path = folder + QLatin1Char('/') + LockPrefix + QFile::decodeName(pending).section(QLatin1Char('-'), -1);
        if (TryLock(fd, LOCK_EX) != 0 || ::rename(pending.constData(), QFile::encodeName(path).constData()) != 0) {
            ::unlink(pending.constData());
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<HostRegistration>(new HostRegistration(fd, path));
    }

    // The slot a parent reserved, named by the environment: its descriptor
    // must be the open file of that name in the hosts folder, whose lock it
    // holds.
    static std::unique_ptr<HostRegistration> Inherited(const QString& folder, const QString& entry)
    {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        bool isNumber = false;
        const int fd = entry.left(colon).toInt(&isNumber);
        const QString name = entry.mid(colon + 1);
        if (colon < 0 || !isNumber || fd < 0 || !name.startsWith(LockPrefix) || name.contains(QLatin1Char('/')))
            return nullptr;
        const QString path = folder + QLatin1Char('/') + name;
        struct stat opened { };
        struct stat named { };
        if (::fstat(fd, &opened) != 0 || ::lstat(QFile::encodeName(path).constData(), &named) != 0 || !S_ISREG(named.st_mode)
            || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino || TryLock(fd, LOCK_EX) != 0)
            return nullptr;
        // Hosts this one starts get slots of their own.
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        return std::unique_ptr<HostRegistration>(new HostRegistration(fd, path));
    }
};

HostRegistration::~HostRegistration()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

QString HostRegistration::fileName() const { return m_path.section(QLatin1Char('/'), -1); }

void HostRegistration::handOver()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

std::unique_ptr<HostRegistration> HostRegistration::Register()
{
    const QString inherited = qEnvironmentVariable(HostSlotVariable);
    qunsetenv(HostSlotVariable);
    const std::optional<QString> folder = HostsFolder();
    if (!folder)
        return SlotFiles::None();
    if (!inherited.isEmpty()) {
        if (auto slot = SlotFiles::Inherited(*folder, inherited))
            return slot;
    }
    const FolderLock lock(*folder);
    if (lock.held())
        CountAndPurge(*folder);
    auto slot = SlotFiles::Create(*folder);
    return slot ? std::move(slot) : SlotFiles::None();
}

SlotReservation ReserveHostSlot(int limit)
{
    const std::optional<QString> folder = HostsFolder();
    if (!folder)
        return {};
    const FolderLock lock(*folder);
    if (!lock.held())
        return {};
    if (CountAndPurge(*folder) >= limit)
        return { SlotReservation::Outcome::LimitReached, nullptr };
    auto slot = SlotFiles::Create(*folder);
    if (!slot)
        return {};
    return { SlotReservation::Outcome::Reserved, std::move(slot) };
}

std::optional<int> CountRunningHosts()
{
    const std::optional<QString> folder = HostsFolder();
    if (!folder)
        return std::nullopt;
    const FolderLock lock(*folder);
    if (!lock.held())
        return std::nullopt;
    return CountAndPurge(*folder);
}
