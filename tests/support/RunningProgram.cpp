/*
 * Finds a process by the program file it runs. WaitForProgram repeats a scan of /proc, done by
 * FindProgram, until a match turns up or the time is over.
 */
#include "tests/support/RunningProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

std::optional<RunningProgram> FindProgram(const QString& program)
{
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        const QString process = "/proc/" + entry;
        // Entries that are not process numbers are skipped, as are processes whose exe link cannot
        // be read.
        if (!number || QFileInfo(process + "/exe").symLinkTarget() != program)
            continue;
        QFile cmdline(process + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        QList<QByteArray> words = cmdline.readAll().split('\0');
        // Each argument ends in a zero byte, so "prog\0-a\0" splits into "prog", "-a" and an empty
        // piece, dropped here. Word 0 is the program itself.
        words.removeLast();
        QStringList arguments;
        for (qsizetype i = 1; i < words.size(); ++i)
            arguments.append(QString::fromLocal8Bit(words[i]));
        return RunningProgram { pid, arguments, QFileInfo(process + "/cwd").symLinkTarget() };
    }
    return std::nullopt;
}

}

std::optional<RunningProgram> WaitForProgram(const QString& program)
{
    QDeadlineTimer deadline(20000);
    for (;;) {
        if (std::optional<RunningProgram> found = FindProgram(program))
            return found;
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(100);
    }
}
