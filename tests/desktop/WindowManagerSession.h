#pragma once

#include "tests/desktop/InstallRun.h"
#include <QDataStream>
#include <QDeadlineTimer>
#include <QThread>

// Xvfb on the first free display from :140 on, with openbox managing it.
class WindowManagerSession {
public:
    WindowManagerSession()
    {
        for (int number = 140; number < 180 && m_display.isEmpty(); ++number)
            startServer(number);
        if (m_display.isEmpty())
            return;
        m_manager.setProcessEnvironment(environment());
        m_manager.start("openbox", {});
        m_manager.waitForStarted();
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && !managed())
            QThread::msleep(100);
    }
    ~WindowManagerSession()
    {
        for (QProcess* process : { &m_manager, &m_server }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished();
        }
    }
    WindowManagerSession(const WindowManagerSession&) = delete;
    WindowManagerSession& operator=(const WindowManagerSession&) = delete;

    // What went wrong, for a test that could not start the session.
    std::string failure()
    {
        return "display '" + m_display.toStdString() + "', openbox said: " + m_manager.readAllStandardError().toStdString();
    }

    bool isRunning() const { return !m_display.isEmpty() && m_manager.state() == QProcess::Running && managed(); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_display);
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("WAYLAND_DISPLAY");
        return environment;
    }

    // What the command prints on this display.
    QString output(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        process.waitForFinished(10000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

private:
    void startServer(int number)
    {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return;
        m_server.start(
            "Xvfb", { QStringLiteral(":%1").arg(number), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-displayfd", "1" });
        while (!m_server.canReadLine() && m_server.waitForReadyRead(10000)) { }
        if (m_server.canReadLine()) {
            m_display = ":" + m_server.readLine().trimmed();
            return;
        }
        m_server.kill();
        m_server.waitForFinished();
    }

    // A window manager announces itself on the root window.
    bool managed() const { return output("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }).contains("window id"); }

    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};

// An uncompressed 24-bit BMP of one colour.
inline QByteArray PlainBitmap(int width, int height)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54 + rowBytes * height) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0) << quint32(rowBytes * height)
        << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    const QByteArray row(rowBytes, char(0x60));
    for (int y = 0; y < height; ++y)
        out.writeRawData(row.constData(), row.size());
    return bytes;
}
