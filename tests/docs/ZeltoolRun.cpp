#include "tests/docs/ZeltoolRun.h"

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

ZeltoolRun RunZeltool(const QStringList& arguments, const ZeltoolHome& home)
{
    return RunZeltool(arguments, home, QString(), QStringList());
}

ZeltoolRun RunZeltool(
    const QStringList& arguments, const ZeltoolHome& home, const QString& workingFolder, const QStringList& launcher)
{
    ZeltoolRun run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString path = home.folder.path();
    environment.insert("HOME", path);
    environment.insert("XDG_DATA_HOME", path + "/.local/share");
    environment.insert("XDG_CONFIG_HOME", path + "/.config");
    environment.insert("XDG_CACHE_HOME", path + "/.cache");

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    if (launcher.isEmpty())
        process.start(ZELTOOL_PROGRAM, arguments);
    else
        process.start(launcher.first(), launcher.mid(1) + QStringList { ZELTOOL_PROGRAM } + arguments);
    // A deadline only so that a hanging tool fails the test instead of
    // stalling the suite.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "zeltool did not finish: " << arguments.join(' ').toStdString();
        return run;
    }
    run.output = process.readAllStandardOutput();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "zeltool crashed: " << run.errors.toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.state = QJsonDocument::fromJson(run.output).object();
    return run;
}
