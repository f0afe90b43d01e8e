// A Moxlet without a taskbar button under a real window manager: panels and
// pagers learn it from the freedesktop states, which xprop reads from the
// window as the window manager keeps them.
#include "tests/desktop/InstallRun.h"
#include "tests/support/SolidBitmap.h"
#include "tests/support/WindowManagerSession.h"
#include <QDataStream>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace {

// Polls the window's states until they hold (or lack) both skip states
// beside the topmost state.
bool WaitForSkipStates(const WindowManagerSession& session, const QString& caption, bool skip, QString& states)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        states = session.output("xprop", { "-name", caption, "_NET_WM_STATE" });
        const bool has = states.contains("_NET_WM_STATE_SKIP_TASKBAR") && states.contains("_NET_WM_STATE_SKIP_PAGER");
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
    WriteFile(moxlet.filePath("skin.bmp"), SolidBitmap(200, 100, char(0x60)));
    WriteFile(moxlet.filePath("hidden.zel"),
        "TITLE 'No Button'\r\nALWAYSONTOP TRUE\r\nSHOWINTASKBAR FALSE\r\n"
        "OBJECT FORM\r\n LEFT 40\r\n TOP 40\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n NAME back\r\n CAPTION 'Back'\r\n LEFT 10\r\n TOP 20\r\n WIDTH 100\r\n HEIGHT 30\r\n"
        " EVENT CLICK\r\n  SHOWINTASKBAR TRUE\r\n ENDEVENT\r\nENDOBJECT\r\n");
    WriteFile(moxlet.filePath("launch.txt"), "hidden.zel\r\n");
    QTemporaryDir home;
    QProcessEnvironment environment = session.environment();
    environment.insert("HOME", home.path());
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

    const QString window = session.output("xdotool", { "search", "--onlyvisible", "--name", "^No Button$" }).trimmed();
    session.output("xdotool", { "mousemove", "--window", window, "60", "35", "click", "1" });
    EXPECT_TRUE(WaitForSkipStates(session, "No Button", false, states)) << states.toStdString() << "\nZEL said:\n"
                                                                        << zel.readAllStandardError().toStdString();
    zel.kill();
    zel.waitForFinished();
}
