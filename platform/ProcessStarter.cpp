#include "platform/ProcessStarter.h"

#include "platform/ChildProcess.h"
#include <QProcess>
#include <functional>
#include <unistd.h>

namespace {

// Starts the program through `start`, which is given the variable's value
// for a copy of the descriptor without close-on-exec: the copy is what the
// child inherits, while this process's own copies stay closed to every other
// program it starts. The copy goes once the start is done.
bool StartWithInheritedCopy(int descriptor, const QString& label, const std::function<bool(const QString& value)>& start)
{
    if (descriptor < 0)
        return false;
    const int inherited = ::dup(descriptor);
    if (inherited < 0)
        return false;
    const bool started = start(QString::number(inherited) + QLatin1Char(':') + label);
    ::close(inherited);
    return started;
}

} // namespace

bool DetachedProcessStarter::start(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool DetachedProcessStarter::startInheriting(
    const QString& program, const QStringList& arguments, int descriptor, const QString& variable, const QString& label)
{
    if (program.isEmpty())
        return false;
    return StartWithInheritedCopy(descriptor, label, [&](const QString& value) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(variable, value);
        process.setProcessEnvironment(environment);
        return process.startDetached();
    });
}

bool SpawningProcessStarter::start(const QString& program, const QStringList& arguments)
{
    long pid = 0;
    return !program.isEmpty() && SpawnProgram(program, arguments, SpawnSession::Own, pid) == 0;
}

bool SpawningProcessStarter::startInheriting(
    const QString& program, const QStringList& arguments, int descriptor, const QString& variable, const QString& label)
{
    if (program.isEmpty())
        return false;
    return StartWithInheritedCopy(descriptor, label, [&](const QString& value) {
        long pid = 0;
        return SpawnProgram(program, arguments, SpawnSession::Own, pid, { variable + QLatin1Char('=') + value }) == 0;
    });
}
