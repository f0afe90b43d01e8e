// A Moxlet without a taskbar button under a real window manager: panels and
// pagers learn it from the freedesktop states, which xprop reads from the
// window as the window manager keeps them.
#include "tests/desktop/InstallRun.h"
#include <QDataStream>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace {

// Xvfb on the first free display from :140 on, with openbox managing it.
class WindowManagerSession {
public:
    WindowManagerSession()
    {
        // The loop ends with the first server that reports a display; numbers 140 to 179 are
        // tried.
        for (int number = 140; number < 180 && m_display.isEmpty(); ++number)
            startServer(number);
        // An empty display marks the failure. openbox is then not started, and isRunning() returns
        // false.
        if (m_display.isEmpty())
            return;
        m_manager.setProcessEnvironment(environment());
        m_manager.start("openbox", {});
        m_manager.waitForStarted();
        // A started process does not yet manage the screen, so the root window is polled until the
        // window manager has announced itself.
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && !managed())
            QThread::msleep(100);
    }
    ~WindowManagerSession()
    {
        // The window manager goes first, while its server still answers.
        for (QProcess* process : { &m_manager, &m_server }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            // Asked to end, Xvfb removes its lock file. A killed one leaves it behind, and
            // startServer would then pass over that number.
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

    // The cheap checks come first, because managed() runs xprop as a process of its own.
    bool isRunning() const { return !m_display.isEmpty() && m_manager.state() == QProcess::Running && managed(); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_display);
        // The program under test has to choose its platform itself, so a choice made for the test
        // run must not reach it.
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
        // A command that fails or takes over ten seconds gives whatever it printed so far, often
        // nothing; callers treat that as "not yet".
        process.waitForFinished(10000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

private:
    void startServer(int number)
    {
        // A lock file means that the number is taken, or was left by a server that was killed.
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return;
        // With -displayfd 1 the server prints its display number once it accepts connections, so
        // the line also tells that it is ready.
        m_server.start(
            "Xvfb", { QStringLiteral(":%1").arg(number), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-displayfd", "1" });
        // Ends at a full line, after ten seconds without output, or when the server exits.
        while (!m_server.canReadLine() && m_server.waitForReadyRead(10000)) { }
        if (m_server.canReadLine()) {
            // "140" and its line break become ":140".
            m_display = ":" + m_server.readLine().trimmed();
            return;
        }
        // The same QProcess is used for the next number, and it cannot be started again while it
        // still runs.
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
QByteArray PlainBitmap(int width, int height)
{
    // BMP rows are padded to a multiple of four bytes: 200 pixels take 600 bytes as they are, 201
    // pixels take 603 and are padded to 604.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // BMP numbers are little-endian, while QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    // The pixels start after 14 bytes of file header and 40 of image header, at 54. For 200 by 100
    // the file size is 54 + 60000 = 60054.
    out << quint32(54 + rowBytes * height) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0) << quint32(rowBytes * height)
        << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    // One value in all three channels gives a grey, so neither channel order nor row order
    // matters.
    const QByteArray row(rowBytes, char(0x60));
    for (int y = 0; y < height; ++y)
        out.writeRawData(row.constData(), row.size());
    return bytes;
}

// Polls the window's states until they hold (or lack) both skip states
// beside the topmost state.
bool WaitForSkipStates(const WindowManagerSession& session, const QString& caption, bool skip, QString& states)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        // The caller gets the last answer for its failure message. Before the window exists the
        // output has no states, and the loop goes on.
        states = session.output("xprop", { "-name", caption, "_NET_WM_STATE" });
        const bool has = states.contains("_NET_WM_STATE_SKIP_TASKBAR") && states.contains("_NET_WM_STATE_SKIP_PAGER");
        // Not simply the opposite of the line above: with one of the two states set both are
        // false, and polling continues until the change is complete.
        const bool hasNeither = !states.contains("_NET_WM_STATE_SKIP_TASKBAR") && !states.contains("_NET_WM_STATE_SKIP_PAGER");
        // The window's other states stay as they are.
        if (states.contains("_NET_WM_STATE_ABOVE") && (skip ? has : hasNeither))
            return true;
        QThread::msleep(200);
    }
    return false;
}

}

TEST(TaskbarHints, AWindowWithoutTaskbarButtonSkipsTaskbarAndPagerUntilTheButtonComesBack)
{
    for (const char* tool : { "Xvfb", "openbox", "xprop", "xdotool" }) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    WindowManagerSession session;
    ASSERT_TRUE(session.isRunning()) << "no X server with openbox could be started: " << session.failure();

    QTemporaryDir moxlet;
    WriteFile(moxlet.filePath("skin.bmp"), PlainBitmap(200, 100));
    // ALWAYSONTOP is needed for the topmost state that WaitForSkipStates insists on. The button's
    // click then turns the taskbar entry on while the Moxlet runs.
    WriteFile(moxlet.filePath("hidden.zel"),
        "TITLE 'No Button'\r\nALWAYSONTOP TRUE\r\nSHOWINTASKBAR FALSE\r\n"
        "OBJECT FORM\r\n LEFT 40\r\n TOP 40\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n NAME back\r\n CAPTION 'Back'\r\n LEFT 10\r\n TOP 20\r\n WIDTH 100\r\n HEIGHT 30\r\n"
        " EVENT CLICK\r\n  SHOWINTASKBAR TRUE\r\n ENDEVENT\r\nENDOBJECT\r\n");
    WriteFile(moxlet.filePath("launch.txt"), "hidden.zel\r\n");
    QTemporaryDir home;
    QProcessEnvironment environment = session.environment();
    environment.insert("HOME", home.path());
    // Set outright because the session's environment starts from the system's, which may name
    // another data folder.
    environment.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    // A Wayland desktop with XWayland: the Moxlet still runs on X11.
    environment.insert("WAYLAND_DISPLAY", "wayland-test");
    environment.insert("XDG_SESSION_TYPE", "wayland");

    QProcess zel;
    zel.setProcessEnvironment(environment);
    zel.start(ZEL_PROGRAM, { moxlet.filePath("launch.txt") });
    ASSERT_TRUE(zel.waitForStarted());
    QString states;
    EXPECT_TRUE(WaitForSkipStates(session, "No Button", true, states)) << states.toStdString() << "\nZEL said:\n"
                                                                       << zel.readAllStandardError().toStdString();

    // The anchors keep out windows that merely contain the caption, so that one window number is
    // left.
    const QString window = session.output("xdotool", { "search", "--onlyvisible", "--name", "^No Button$" }).trimmed();
    // The middle of the button: 10 + 100 / 2 = 60 across and 20 + 30 / 2 = 35 down, counted from
    // the window's corner.
    session.output("xdotool", { "mousemove", "--window", window, "60", "35", "click", "1" });
    EXPECT_TRUE(WaitForSkipStates(session, "No Button", false, states)) << states.toStdString() << "\nZEL said:\n"
                                                                        << zel.readAllStandardError().toStdString();
    // The Moxlet does not end by itself. It is stopped and waited for here, before its folders and
    // the display go away.
    zel.kill();
    zel.waitForFinished();
}
