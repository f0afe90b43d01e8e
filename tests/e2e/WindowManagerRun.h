#pragma once

#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/XServerAnswers.h"
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>

// Xvfb with openbox managing it, and xcompmgr compositing when asked: the
// desktop a user runs Moxlets on.
class WindowManagerDesktop {
public:
    enum class Compositor { None, Xcompmgr };

    // The programs the desktop needs; empty when all are there.
    static QString missingProgram(Compositor compositor)
    {
        QStringList programs { "Xvfb", "openbox", "xdotool", "xprop" };
        if (compositor == Compositor::Xcompmgr)
            programs.append("xcompmgr");
        for (const QString& program : programs) {
            if (QStandardPaths::findExecutable(program).isEmpty())
                return program;
        }
        return {};
    }

    explicit WindowManagerDesktop(Compositor compositor = Compositor::None)
        : m_compositorWanted(compositor)
    {
        // Each test program keeps to its own range of display numbers.
        for (int number = 260; number < 300 && m_display.isEmpty(); ++number)
            startServer(number);
        if (m_display.isEmpty())
            return;
        m_answers = std::make_unique<XServerAnswers>(m_display);
        start(m_manager, "openbox", {});
        waitFor([this] { return managed(); }, 30000);
        if (compositor == Compositor::Xcompmgr) {
            start(m_compositor, "xcompmgr", {});
            waitFor([this] { return m_answers->composited(); }, 10000);
        }
    }
    ~WindowManagerDesktop()
    {
        // The test's own connection goes before the server.
        m_answers.reset();
        for (QProcess* process : { &m_compositor, &m_manager, &m_server }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished();
        }
    }
    WindowManagerDesktop(const WindowManagerDesktop&) = delete;
    WindowManagerDesktop& operator=(const WindowManagerDesktop&) = delete;

    bool isRunning() const
    {
        return m_answers && m_answers->isOpen() && managed()
            && (m_compositor.state() == QProcess::NotRunning) == (m_compositorWanted == Compositor::None);
    }
    QByteArray display() const { return m_display; }
    // What went wrong, for a test that could not start the desktop.
    std::string failure()
    {
        return "display '" + m_display.toStdString() + "', openbox said: " + m_manager.readAllStandardError().toStdString();
    }
    XServerAnswers& x() { return *m_answers; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_display);
        environment.insert("HOME", m_home.path());
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("WAYLAND_DISPLAY");
        return environment;
    }

    // What the program prints on this display.
    QString output(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        process.waitForFinished(10000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    QString xdotool(const QStringList& arguments) const { return output("xdotool", arguments); }

    // Polls until the condition holds; false when it never did.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 10000)
    {
        QDeadlineTimer deadline(milliseconds);
        for (;;) {
            if (condition())
                return true;
            if (deadline.hasExpired())
                return false;
            QThread::msleep(100);
        }
    }

private:
    // With -displayfd the server writes its display number to our pipe once
    // it accepts connections.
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

    void start(QProcess& process, const QString& program, const QStringList& arguments)
    {
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        process.waitForStarted();
    }

    // A window manager announces itself on the root window.
    bool managed() const { return output("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }).contains("window id"); }

    QTemporaryDir m_home;
    QProcess m_server;
    QByteArray m_display;
    Compositor m_compositorWanted;
    std::unique_ptr<XServerAnswers> m_answers;
    QProcess m_manager;
    QProcess m_compositor;
};

// The real ZEL on the desktop with a home of its own.
class ZelOnDesktop {
public:
    ZelOnDesktop(const WindowManagerDesktop& desktop, const QString& launchDocument)
    {
        QProcessEnvironment environment = desktop.environment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_DATA_HOME", m_home.path() + "/.local/share");
        m_process.setProcessEnvironment(environment);
        m_process.start(ZEL_PROGRAM, { launchDocument });
        m_process.waitForStarted();
    }
    ~ZelOnDesktop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }
    ZelOnDesktop(const ZelOnDesktop&) = delete;
    ZelOnDesktop& operator=(const ZelOnDesktop&) = delete;

    QProcess& process() { return m_process; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    std::string said() { return "ZEL said:\n" + m_process.readAllStandardError().toStdString(); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};
