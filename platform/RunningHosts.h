#pragma once

#include <QString>
#include <memory>

// Every running host holds a lock on a file of its own in a folder of the
// user's runtime folder; the kernel releases it when the process ends, so
// counting the locked files counts the hosts that run, whatever killed the
// others.
class HostRegistration {
public:
    ~HostRegistration();
    HostRegistration(const HostRegistration&) = delete;
    HostRegistration& operator=(const HostRegistration&) = delete;

    // Locks a new file for this host. Never fails the caller: a folder that
    // cannot be written only leaves the host uncounted.
    static std::unique_ptr<HostRegistration> Register();

private:
    HostRegistration(int fd, QString path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }
    int m_fd;
    QString m_path;
};

// The hosts of this user that run now. Files whose lock nobody holds are
// left over from hosts that ended and are removed on the way.
int CountRunningHosts();
