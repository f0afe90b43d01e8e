#pragma once

// The real ZEL on an Xvfb server of its own, driven with real X input
// through xdotool.
#include "tests/support/PlainBitmap.h"
#include <QByteArray>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

// An Xvfb server on the first free display number from :90 on.
class XvfbServer {
public:
    explicit XvfbServer(const QString& program)
    {
        for (int number = 90; number < 130 && m_display.isEmpty(); ++number)
            startOn(program, number);
    }
    ~XvfbServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", empty when no server could be started.
    QByteArray display() const { return m_display; }

private:
    void startOn(const QString& program, int number)
    {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return;
        // With -displayfd the server writes its display number to our pipe
        // once it accepts connections.
        m_process.start(
            program, { QStringLiteral(":%1").arg(number), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-displayfd", "1" });
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) { }
        if (m_process.canReadLine()) {
            m_display = ":" + m_process.readLine().trimmed();
            return;
        }
        m_process.kill();
        m_process.waitForFinished();
    }

    QProcess m_process;
    QByteArray m_display;
};

// What xdotool prints for the command on that display.
inline QString XdoTool(const QByteArray& display, const QStringList& arguments)
{
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    xdotool.setProcessEnvironment(environment);
    xdotool.start("xdotool", arguments);
    xdotool.waitForFinished(10000);
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput());
}

// The ids of the mapped windows whose name is exactly the caption.
inline QStringList VisibleWindowsNamed(const QByteArray& display, const QString& caption)
{
    return XdoTool(display, { "search", "--onlyvisible", "--name", "^" + caption + "$" }).split('\n', Qt::SkipEmptyParts);
}

// Polls until the window shows or ZEL has ended; empty when it never showed.
inline QStringList WaitForWindow(const QByteArray& display, const QString& caption, const QProcess& zel)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && zel.state() == QProcess::Running) {
        const QStringList windows = VisibleWindowsNamed(display, caption);
        if (!windows.isEmpty())
            return windows;
        QThread::msleep(200);
    }
    return {};
}

// ZEL on the server's display with a home of its own.
class ZelOnDisplay {
public:
    ZelOnDisplay(const QByteArray& display, const QString& launchDocument)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_DATA_HOME", m_home.path() + "/.local/share");
        m_process.setProcessEnvironment(environment);
        m_process.start(ZEL_PROGRAM, { launchDocument });
    }
    ~ZelOnDisplay()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }
    ZelOnDisplay(const ZelOnDisplay&) = delete;
    ZelOnDisplay& operator=(const ZelOnDisplay&) = delete;

    QProcess& process() { return m_process; }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};
