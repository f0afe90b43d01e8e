// The real ZEL binary on a real X server: its window appears under the
// Moxlet's caption, and closing it the way a window manager does ends ZEL.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/XWindowClose.h"
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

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

// The ids of the mapped windows whose name is exactly the caption.
QStringList VisibleWindowsNamed(const QByteArray& display, const QString& caption)
{
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    search.setProcessEnvironment(environment);
    search.start("xdotool", { "search", "--onlyvisible", "--name", "^" + caption + "$" });
    search.waitForFinished(10000);
    return QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Polls until the window shows or ZEL has ended; empty when it never showed.
QStringList WaitForWindow(const QByteArray& display, const QString& caption, const QProcess& zel)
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

TEST(ZelUnderXvfb, ShowsTheMoxletAndEndsWhenItsWindowIsClosed)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty()) << "xdotool is needed to find the window";
    XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().isEmpty()) << "no Xvfb server could be started";

    MoxletFolder moxlet;
    moxlet.write("e2e.zel", "# the end-to-end Moxlet\r\nTITLE 'E2E Caption'\r\nALWAYSONTOP TRUE\r\n");
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", server.display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path() + "/.local/share");

    QProcess zel;
    zel.setProcessEnvironment(environment);
    zel.start(ZEL_PROGRAM, { moxlet.launch("e2e.zel") });
    ASSERT_TRUE(zel.waitForStarted()) << zel.errorString().toStdString();

    const QStringList windows = WaitForWindow(server.display(), "E2E Caption", zel);
    if (windows.isEmpty()) {
        zel.kill();
        zel.waitForFinished();
        FAIL() << "no window named 'E2E Caption' appeared; ZEL said:\n" << zel.readAllStandardError().toStdString();
    }
    EXPECT_EQ(windows.size(), 1) << "only frmMain shows; frmStartUp hides itself";

    ASSERT_TRUE(RequestWindowClose(server.display(), windows.first().toULong()));
    const bool finished = zel.waitForFinished(20000);
    if (!finished) {
        zel.kill();
        zel.waitForFinished();
    }
    ASSERT_TRUE(finished) << "ZEL went on running after its window was closed";
    EXPECT_EQ(zel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zel.exitCode(), 0) << zel.readAllStandardError().toStdString();
}

} // namespace
