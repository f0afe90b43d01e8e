#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <unistd.h>

// The CPU time a running process has used, user and system, in seconds, as
// /proc reports it; 0 when the process is gone.
inline double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis, from the state
    // on: user time is the 12th of them, system time the 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}
