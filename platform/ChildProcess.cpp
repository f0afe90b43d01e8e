#include "platform/ChildProcess.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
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

namespace {

struct Words {
    std::vector<QByteArray> bytes;
    std::vector<char*> pointers;
};

// A null-terminated vector of C strings over the texts.
void FillWords(Words& words)
{
    for (QByteArray& word : words.bytes)
        words.pointers.push_back(word.data());
    words.pointers.push_back(nullptr);
}

Words ArgumentWords(const QString& program, const QStringList& arguments)
{
    Words words;
    words.bytes.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        words.bytes.push_back(argument.toLocal8Bit());
    FillWords(words);
    return words;
}

// This process's environment with the added variables ("NAME=value"),
// which replace inherited ones of the same name.
Words EnvironmentWords(const QStringList& added)
{
    std::vector<QByteArray> addedNames;
    for (const QString& variable : added)
        addedNames.push_back(variable.left(variable.indexOf(QLatin1Char('=')) + 1).toLocal8Bit());
    Words words;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const QByteArrayView inherited(*variable);
        if (std::none_of(addedNames.begin(), addedNames.end(), [&](const QByteArray& name) { return inherited.startsWith(name); }))
            words.bytes.emplace_back(*variable);
    }
    for (const QString& variable : added)
        words.bytes.push_back(variable.toLocal8Bit());
    FillWords(words);
    return words;
}

} // namespace

int SpawnProgram(
    const QString& program, const QStringList& arguments, SpawnSession session, long& pid, const QStringList& addedEnvironment)
{
    Words argv = ArgumentWords(program, arguments);
    Words variables = EnvironmentWords(addedEnvironment);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (session == SpawnSession::Own)
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    // posix_spawn reports a failed exec as its result, so a program that
    // cannot run is told apart from one that ran and failed.
    const int result = posix_spawn(&child, argv.pointers[0], nullptr, &attributes, argv.pointers.data(), variables.pointers.data());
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

std::unique_ptr<ChildProcess> ChildProcess::StartReporting(
    const QString& program, const QStringList& arguments, const QStringList& environment, int& reportFd, StartError& error)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = StartError::NoResources;
        return nullptr;
    }
    // dup2 onto the same number would keep close-on-exec set.
    if (ends[1] == ReportDescriptor) {
        const int moved = ::fcntl(ends[1], F_DUPFD_CLOEXEC, ReportDescriptor + 1);
        ::close(ends[1]);
        ends[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], ReportDescriptor);
    Words argv = ArgumentWords(program, arguments);
    Words variables = EnvironmentWords(environment);
    pid_t pid = 0;
    const int result = ends[1] < 0
        ? EMFILE
        : posix_spawn(&pid, argv.pointers[0], &actions, nullptr, argv.pointers.data(), variables.pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (ends[1] >= 0)
        ::close(ends[1]);
    if (result != 0) {
        ::close(ends[0]);
        error = StartErrorOf(result);
        return nullptr;
    }
    reportFd = ends[0];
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
    m_status = result > 0 ? status : 0;
    return m_ended;
}

void ChildProcess::end()
{
    if (hasEnded())
        return;
    ::kill(static_cast<pid_t>(m_pid), SIGTERM);
    int status = 0;
    pid_t result;
    do
        result = ::waitpid(static_cast<pid_t>(m_pid), &status, 0);
    while (result < 0 && errno == EINTR);
    m_ended = true;
    m_status = result > 0 ? status : 0;
}

QString ChildProcess::endDescription()
{
    if (!hasEnded())
        return QString();
    if (WIFSIGNALED(m_status))
        return QStringLiteral("signal %1").arg(WTERMSIG(m_status));
    return QStringLiteral("exit status %1").arg(WEXITSTATUS(m_status));
}
