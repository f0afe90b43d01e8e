#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// A Moxlet written to a temporary folder: a launch document whose first line
// names the script, the script, and the files it includes.
class MoxletFolder {
public:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Writes a text file below the folder, creating its subfolders.
    void write(const QString& name, const QByteArray& text) const
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
    }

    // The launch document "launch.txt" naming the script; returns its path.
    QString launch(const QByteArray& scriptLocation) const
    {
        write("launch.txt", scriptLocation + "\r\n");
        return path("launch.txt");
    }

    // The folder with a trailing "/", as the host reports folders.
    QString folder() const { return m_dir.path() + "/"; }

private:
    QTemporaryDir m_dir;
};
