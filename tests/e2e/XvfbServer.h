#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>

// An Xvfb server on the first free display number from firstNumber on
// (each test program keeps to its own range).
class XvfbServer {
public:
    XvfbServer(const QString& program, int firstNumber)
    {
        for (int number = firstNumber; number < firstNumber + 40 && m_display.isEmpty(); ++number)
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
