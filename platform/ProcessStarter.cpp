#include "platform/ProcessStarter.h"

#include "platform/ChildProcess.h"
#include <QProcess>

bool DetachedProcessStarter::start(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool SpawningProcessStarter::start(const QString& program, const QStringList& arguments)
{
    long pid = 0;
    return !program.isEmpty() && SpawnProgram(program, arguments, SpawnSession::Own, pid) == 0;
}
