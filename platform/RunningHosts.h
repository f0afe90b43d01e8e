#pragma once

#include <QString>
#include <memory>
#include <optional>

// The environment variable through which a host learns the slot that NEW
// reserved for it: "descriptor:file name".
inline constexpr char HostSlotVariable[] = "ZEL_HOST_SLOT";

// Every running host holds a lock on a file of its own in the hosts folder
// of the user's lock folder; the kernel releases it when the last
// descriptor of that file closes, so counting the locked files counts the
// hosts that run, whatever killed the others.
class HostRegistration {
public:
    ~HostRegistration();
    HostRegistration(const HostRegistration&) = delete;
    HostRegistration& operator=(const HostRegistration&) = delete;

    // This host's own slot: the one NEW reserved for it when the environment
    // names one (the entry is removed, so what this host starts does not
    // see it), else a new one. Files left by hosts that ended are purged on
    // the way. Never fails the caller: a folder that cannot be used only
    // leaves the host uncounted.
    static std::unique_ptr<HostRegistration> Register();

    // The open descriptor of the slot's file, -1 when there is none.
    int descriptor() const { return m_fd; }
    // The slot's file name in the hosts folder.
    QString fileName() const;
    // The child that inherited the descriptor holds the slot now: this
    // process lets go of it without removing the file.
    void handOver();

private:
    friend struct SlotFiles;
    HostRegistration(int fd, QString path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }
    int m_fd;
    QString m_path;
};

struct SlotReservation {
    enum class Outcome { Reserved, LimitReached, Uncountable };
    Outcome outcome = Outcome::Uncountable;
    // The reserved slot, for the child to inherit.
    std::unique_ptr<HostRegistration> slot;
};

// Counts the running hosts and, when fewer than limit run, reserves a slot
// for a host about to start, in one step under the hosts folder's lock: two
// hosts that start children at the same moment never pass the limit
// together, and a reserved slot counts from the moment it is taken.
SlotReservation ReserveHostSlot(int limit);

// The hosts of this user that run now (reserved slots included); nullopt
// when they cannot be counted. Files whose lock nobody holds are left over
// from hosts that ended and are removed on the way.
std::optional<int> CountRunningHosts();
