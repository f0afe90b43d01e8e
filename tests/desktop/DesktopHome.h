#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <string>

// A home of its own for one test: HOME and the XDG folders point into a
// temporary folder while the object lives, and are restored afterwards.
class DesktopHome {
public:
    DesktopHome()
    {
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME" })
            m_saved[name] = qgetenv(name);
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    }
    ~DesktopHome()
    {
        for (const auto& [name, value] : m_saved)
            qputenv(name.c_str(), value);
    }
    DesktopHome(const DesktopHome&) = delete;
    DesktopHome& operator=(const DesktopHome&) = delete;

    QString path() const { return m_home.path(); }
    QString desktop() const { return m_home.path() + "/Desktop"; }
    QString dataHome() const { return m_home.path() + "/.local/share"; }
    // The host's data folder in this home.
    QString dataFolder() const { return dataHome() + "/ZEL/"; }

private:
    QTemporaryDir m_home;
    std::map<std::string, QByteArray> m_saved;
};

// Writes a file, creating its folders.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What desktop-file-validate says about a desktop entry: empty when the
// entry is valid and draws no hint.
inline std::string ValidationReport(const QString& entry)
{
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start("desktop-file-validate", { entry });
    if (!validate.waitForFinished(20000))
        return "desktop-file-validate did not run";
    const std::string output = validate.readAll().trimmed().toStdString();
    if (validate.exitStatus() != QProcess::NormalExit || validate.exitCode() != 0)
        return output.empty() ? "exit code " + std::to_string(validate.exitCode()) : output;
    return output;
}
