#include "platform/ProcessStarter.h"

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
