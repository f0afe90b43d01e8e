#pragma once

#include "tests/desktop/DesktopHome.h"
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// The environment of a terminal without any display: no X, no Wayland, no
// platform chosen, and a home of its own.
inline QProcessEnvironment TerminalEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
        { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
        environment.remove(name);
    environment.insert("HOME", home);
    return environment;
}

struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QString errors;
};

// Runs a program to its end (at most a minute); prefix words such as a
// setpriv call go before it.
inline RunResult RunProgram(const QStringList& command, const QProcessEnvironment& environment, const QString& folder = QString())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(command.first(), command.mid(1));
    RunResult result;
    result.finished = process.waitForFinished(60000);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.errors = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return result;
}
