#include "platform/ProcessStarter.h"

#include "platform/ChildProcess.h"
#include <QProcess>
#include <unistd.h>

bool DetachedProcessStarter::start(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool DetachedProcessStarter::startInheriting(
    const QString& program, const QStringList& arguments, int descriptor, const QString& variable, const QString& label)
{
    if (program.isEmpty() || descriptor < 0)
        return false;
    // A copy without close-on-exec is what the child inherits; this
    // process's own copies stay closed to every other program it starts.
    const int inherited = ::dup(descriptor);
    if (inherited < 0)
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, QString::number(inherited) + QLatin1Char(':') + label);
    process.setProcessEnvironment(environment);
    const bool started = process.startDetached();
    ::close(inherited);
    return started;
}

bool SpawningProcessStarter::start(const QString& program, const QStringList& arguments)
{
    long pid = 0;
    return !program.isEmpty() && SpawnProgram(program, arguments, SpawnSession::Own, pid) == 0;
}

bool SpawningProcessStarter::startInheriting(
    const QString& program, const QStringList& arguments, int descriptor, const QString& variable, const QString& label)
{
    if (program.isEmpty() || descriptor < 0)
        return false;
    // As for a detached start: the child inherits a copy without close-on-exec.
    const int inherited = ::dup(descriptor);
    if (inherited < 0)
        return false;
    long pid = 0;
    const QString named = variable + QLatin1Char('=') + QString::number(inherited) + QLatin1Char(':') + label;
    const bool started = SpawnProgram(program, arguments, SpawnSession::Own, pid, { named }) == 0;
    ::close(inherited);
    return started;
}
