#include "platform/ChildProcess.h"

#include <QFile>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

ChildProcess::StartError StartErrorOf(int error)
{
    switch (error) {
    case ENOENT:
        return ChildProcess::StartError::NotFound;
    case ENOTDIR:
        return ChildProcess::StartError::PathNotFound;
    case EACCES:
    case EPERM:
        return ChildProcess::StartError::NotPermitted;
    case ENOEXEC:
    case ELIBBAD:
    case EISDIR:
        return ChildProcess::StartError::NotExecutable;
    default:
        return ChildProcess::StartError::NoResources;
    }
}

} // namespace

int SpawnProgram(const QString& program, const QStringList& arguments, SpawnSession session, long& pid)
{
    std::vector<QByteArray> words { QFile::encodeName(program) };
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (session == SpawnSession::Own)
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    // posix_spawn reports a failed exec as its result, so a program that
    // cannot run is told apart from one that ran and failed.
    const int result = posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    pid = child;
    return result;
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const QString& program, const QStringList& arguments, StartError& error)
{
    long pid = 0;
    if (const int result = SpawnProgram(program, arguments, SpawnSession::Inherited, pid); result != 0) {
        error = StartErrorOf(result);
        return nullptr;
    }
    error = StartError::None;
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid));
}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::hasEnded()
{
    if (m_ended)
        return true;
    int status = 0;
    pid_t result;
    do
        result = ::waitpid(static_cast<pid_t>(m_pid), &status, WNOHANG);
    while (result < 0 && errno == EINTR);
    // A child that can no longer be waited for has ended too.
    m_ended = result != 0;
    return m_ended;
}
