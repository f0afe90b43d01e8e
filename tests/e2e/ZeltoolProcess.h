#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// One run of the real zeltool and what it printed.
struct ZeltoolRun {
    int exitCode = -1;
    QJsonObject state;
    QString errors;

    QJsonObject mainWindow() const { return state["windows"].toObject()["frmMain"].toObject(); }
    std::string dump() const { return QJsonDocument(state).toJson().toStdString() + errors.toStdString(); }
};

enum class Network { Online, Offline };

// The environment of a run with that home, its data folder inside it.
inline QProcessEnvironment ZeltoolEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    return environment;
}

// "zeltool state WORDS" (options, then the document and its words) from the
// working folder; offline inside a fresh network namespace that has only
// loopback.
inline ZeltoolRun RunZeltoolState(const QStringList& words, const QProcessEnvironment& environment,
    const QString& workingFolder = QString(), Network network = Network::Online)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    const QStringList tool = QStringList { ZELTOOL_PROGRAM, "state" } + words;
    if (network == Network::Offline)
        process.start("unshare", QStringList { "--net", "--" } + tool);
    else
        process.start(tool.first(), tool.mid(1));
    ZeltoolRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    run.state = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    return run;
}

inline bool CanMakeNetworkNamespace()
{
    QProcess probe;
    probe.start("unshare", { "--net", "--", "true" });
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}
