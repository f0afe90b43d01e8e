#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// A process that runs a given program file, as /proc shows it.
struct RunningProgram {
    pid_t pid;
    QStringList arguments;
    QString folder; // its working folder
};

// The first process running that program file (an absolute path), waiting
// up to 20 s for one to appear; nullopt when none does.
std::optional<RunningProgram> WaitForProgram(const QString& program);
