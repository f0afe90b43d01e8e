#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The resident memory of a running process in kB, as /proc reports it;
// 0 when the process is gone.
inline long ResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}
