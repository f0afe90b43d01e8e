#pragma once

// A program folder with the real ZELLoader, its transfer module and a
// stand-in host that records its arguments, and a temporary home.
#include "tests/loader/LogLines.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

inline const QString BuildBin = qEnvironmentVariable("ZEL_BUILD_DIR") + "/bin/";

// Records its argument count and its arguments, one a line, beside itself.
// Started at a start gate, it waits there as the host does, and ends
// without a record when the gate closes.
inline const QByteArray RecordingScript = "#!/bin/sh\n"
                                          "if [ -n \"$ZEL_START_GATE\" ]; then\n"
                                          "  [ -n \"$(head -c1 /proc/self/fd/$ZEL_START_GATE)\" ] || exit 0\n"
                                          "fi\n"
                                          "printf '%s\\n' \"$#\" \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n";

inline void WriteFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The arguments a recording script was started with; nullopt when it was not
// started within the time.
inline std::optional<QStringList> RecordedArguments(const QString& script, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    while (!QFileInfo::exists(script + ".args") && !deadline.hasExpired())
        QThread::msleep(20);
    if (!QFileInfo::exists(script + ".args"))
        return std::nullopt;
    QStringList lines = QString::fromLocal8Bit(ReadFile(script + ".args")).split('\n');
    lines.removeLast();
    const int count = lines.value(0).toInt();
    return lines.mid(1, count);
}

class LoaderInstall {
public:
    // The loader in programFolder + loaderSubfolder, the host in programFolder.
    explicit LoaderInstall(const QString& loaderSubfolder = QString())
    {
        m_loaderFolder = programFolder() + loaderSubfolder;
        QDir().mkpath(m_loaderFolder);
        QFile::copy(BuildBin + "ZELLoader", m_loaderFolder + "ZELLoader");
        QFile::copy(BuildBin + "libzeltransfer.so", m_loaderFolder + "libzeltransfer.so");
        QFile::copy(BuildBin + "libzelsplash.so", m_loaderFolder + "libzelsplash.so");
        WriteFile(programFolder() + "ZEL", RecordingScript, true);
    }

    QString programFolder() const { return m_root.path() + "/prog/"; }
    QString homeFolder() const { return m_root.path() + "/home/"; }
    QString dataFolder() const { return homeFolder() + ".local/share/ZEL/"; }
    QString logPath() const { return dataFolder() + "ZELLoader.log"; }
    QString settingsPath() const { return dataFolder() + "ZELLoader.set"; }

    void trust(const QByteArray& publicKey) const { WriteFile(programFolder() + "ZELLoader.pub", publicKey.toBase64() + "\n"); }
    void writeSettings(const QByteArray& text) const { WriteFile(settingsPath(), text); }

    QString loaderFile() const { return m_loaderFolder + "ZELLoader"; }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_root.path() + "/home");
        environment.insert("XDG_DATA_HOME", m_root.path() + "/home/.local/share");
        environment.remove("ZEL_TRANSFER_MODULE");
        return environment;
    }

    // Runs one pass to its end; false when it did not end in time.
    bool run(const QStringList& arguments) const
    {
        QProcess loader;
        loader.setProcessEnvironment(environment());
        loader.setProcessChannelMode(QProcess::ForwardedChannels);
        loader.start(loaderFile(), arguments);
        return loader.waitForFinished(60000) && loader.exitStatus() == QProcess::NormalExit;
    }

    std::optional<QStringList> hostArguments(const QString& name = "ZEL", int waitMs = 10000) const
    {
        return RecordedArguments(programFolder() + name, waitMs);
    }
    QStringList log() const { return LogMessages(logPath()); }
    QString logText() const { return QString::fromUtf8(ReadFile(logPath())); }

private:
    QTemporaryDir m_root;
    QString m_loaderFolder;
};
