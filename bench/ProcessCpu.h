#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// The CPU time a running process has used, all its threads together, in
// seconds: the scheduler's nanosecond count of each thread (clock ticks
// would be too coarse for a process that is mostly idle); 0 when the
// process is gone.
inline double CpuSeconds(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    qint64 nanoseconds = 0;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + "/" + task + "/schedstat");
        if (schedstat.open(QIODevice::ReadOnly))
            nanoseconds += schedstat.readAll().split(' ').first().toLongLong();
    }
    return double(nanoseconds) / 1e9;
}
