#include "platform/StartGate.h"

#include "platform/ChildProcess.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char GoByte = 'g';

void CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

bool IsPipe(int descriptor)
{
    struct stat status { };
    return ::fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

GatedStart::GatedStart(const QString& program, const QStringList& arguments)
    : m_program(program)
    , m_arguments(arguments)
{
    int ends[2];
    if (program.isEmpty() || ::pipe2(ends, O_CLOEXEC) != 0)
        return;
    // The copy without close-on-exec is the only one the host inherits;
    // the write end stays with this process alone, so the host sees the end
    // of the pipe as soon as this process closes it or dies.
    const int inherited = ::dup(ends[0]);
    ::close(ends[0]);
    long pid = 0;
    const QString variable = QLatin1String(StartGateVariable) + QLatin1Char('=') + QString::number(inherited);
    if (inherited >= 0 && SpawnProgram(program, arguments, SpawnSession::Own, pid, { variable }) == 0) {
        m_pid = pid;
        m_writeEnd = ends[1];
    } else {
        ::close(ends[1]);
    }
    if (inherited >= 0)
        ::close(inherited);
}

GatedStart::~GatedStart() { cancel(); }

bool GatedStart::release()
{
    if (m_writeEnd < 0)
        return false;
    // A host that ended before its gate opened leaves no reader: the write
    // then fails instead of raising SIGPIPE, which would end this process.
    struct sigaction ignore { };
    struct sigaction previous { };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    ssize_t written = 0;
    do
        written = ::write(m_writeEnd, &GoByte, 1);
    while (written < 0 && errno == EINTR);
    ::sigaction(SIGPIPE, &previous, nullptr);
    CloseDescriptor(m_writeEnd);
    // The host is on its own now, as a host started without a gate is.
    m_pid = 0;
    return true;
}

void GatedStart::cancel()
{
    if (m_pid <= 0)
        return;
    CloseDescriptor(m_writeEnd);
    // The held host would end on the closed pipe by itself, but only once
    // its start-up reaches the gate; it has done nothing a user could see.
    ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    while (::waitpid(static_cast<pid_t>(m_pid), nullptr, 0) < 0 && errno == EINTR) { }
    m_pid = 0;
}

StartGateEntry TakeStartGate()
{
    const QByteArray value = qgetenv(StartGateVariable);
    if (!qEnvironmentVariableIsSet(StartGateVariable))
        return {};
    ::unsetenv(StartGateVariable);
    bool isNumber = false;
    const int descriptor = value.toInt(&isNumber);
    if (!isNumber || descriptor < 0 || !IsPipe(descriptor))
        return { -1,
            QLatin1String(StartGateVariable) + QStringLiteral(" is \"") + QString::fromLocal8Bit(value.left(64))
                + QStringLiteral("\", which names no pipe") };
    ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    return { descriptor, QString() };
}

bool PassStartGate(int descriptor)
{
    if (descriptor < 0)
        return true;
    char byte = 0;
    ssize_t got = 0;
    do
        got = ::read(descriptor, &byte, 1);
    while (got < 0 && errno == EINTR);
    ::close(descriptor);
    return got == 1;
}
