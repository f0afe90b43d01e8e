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

std::unique_ptr<ChildProcess> ChildProcess::Start(const QString& program, const QStringList& arguments, StartError& error)
{
    std::vector<QByteArray> words { QFile::encodeName(program) };
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn reports a failed exec as its result, so a program that
    // cannot run is told apart from one that ran and failed.
    const int result = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (result != 0) {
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
