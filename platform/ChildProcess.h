#pragma once

#include <QString>
#include <QStringList>
#include <memory>

enum class SpawnSession { Inherited, Own };

// Starts the program with posix_spawn (no copy of the starting process is
// made), in the starter's session or in one of its own, with this process's
// environment and the added variables ("NAME=value"); 0, with the child's
// pid, or the system's error number.
int SpawnProgram(const QString& program, const QStringList& arguments, SpawnSession session, long& pid,
    const QStringList& addedEnvironment = {});

// A program started with an argument vector, never through a shell, whose
// end the starting process observes.
class ChildProcess {
public:
    enum class StartError { None, NotFound, PathNotFound, NotPermitted, NotExecutable, NoResources };

    // nullptr, with the reason in error, when the program cannot be started.
    static std::unique_ptr<ChildProcess> Start(const QString& program, const QStringList& arguments, StartError& error);

    // The descriptor on which a reporting child writes to its starter.
    static constexpr int ReportDescriptor = 3;
    // As Start, with the variables ("NAME=value") added to the environment
    // and a pipe whose write end the child holds as ReportDescriptor;
    // reportFd receives the read end, which the caller closes.
    static std::unique_ptr<ChildProcess> StartReporting(
        const QString& program, const QStringList& arguments, const QStringList& environment, int& reportFd, StartError& error);

    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // True once the child has ended, whatever its exit status.
    bool hasEnded();
    // Asks the child to end (SIGTERM) and waits for it.
    void end();
    // How the child ended ("exit status N" or "signal N"), "" while it runs.
    QString endDescription();

private:
    explicit ChildProcess(long pid)
        : m_pid(pid)
    {
    }
    long m_pid;
    bool m_ended = false;
    int m_status = 0;
};
