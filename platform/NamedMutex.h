#pragma once

#include <QString>
#include <memory>

// A per-user named lock that the kernel releases when the process ends: a
// flock on a file in the user's lock folder (LockFolder).
class NamedMutex {
public:
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Creates (or opens) the mutex and holds it. Never fails the caller: a
    // lock that cannot be had still gives an object.
    static std::unique_ptr<NamedMutex> Create(const QString& name);
    // True while some process holds the mutex of that name.
    static bool Exists(const QString& name);

private:
    explicit NamedMutex(int fd)
        : m_fd(fd)
    {
    }
    int m_fd;
};
