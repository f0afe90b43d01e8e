/*
 * Starts programs detached, so they keep running after this process ends.
 */
#include "platform/ProcessStarter.h"

#include <QProcess>

bool DetachedProcessStarter::start(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}
