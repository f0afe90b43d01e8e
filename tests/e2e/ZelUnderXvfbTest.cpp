// The real ZEL binary on a real X server: its window appears under the
// Moxlet's caption, a click with real X input runs a button's script, and
// closing the window the way a window manager does ends ZEL.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/XWindowClose.h"
#include <QDataStream>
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

// What xdotool prints for the command on that display.
QString XdoTool(const QByteArray& display, const QStringList& arguments)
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
QStringList VisibleWindowsNamed(const QByteArray& display, const QString& caption)
{
    return XdoTool(display, { "search", "--onlyvisible", "--name", "^" + caption + "$" }).split('\n', Qt::SkipEmptyParts);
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

// An uncompressed 24-bit BMP of one colour, the main window's background.
QByteArray PlainBitmap(int width, int height)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * height;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54 + pixelBytes) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0) << quint32(pixelBytes)
        << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < width; ++x)
        row[x * 3 + 1] = char(0x80);
    for (int y = 0; y < height; ++y)
        out.writeRawData(row.constData(), row.size());
    return bytes;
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

TEST(ZelUnderXvfb, AClickWithRealInputRunsTheButtonsScript)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty()) << "xdotool is needed to click";
    XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().isEmpty()) << "no Xvfb server could be started";

    MoxletFolder moxlet;
    moxlet.write("skin.bmp", PlainBitmap(200, 100));
    moxlet.write("click.zel",
        "TITLE 'Waiting for a click'\r\n"
        "OBJECT FORM\r\n NAME main\r\n LEFT 40\r\n TOP 40\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n NAME go\r\n CAPTION 'Go'\r\n LEFT 10\r\n TOP 20\r\n WIDTH 100\r\n HEIGHT 30\r\n"
        " EVENT CLICK\r\n  TITLE 'Clicked'\r\n ENDEVENT\r\n"
        "ENDOBJECT\r\n");
    ZelOnDisplay zel(server.display(), moxlet.launch("click.zel"));
    ASSERT_TRUE(zel.process().waitForStarted()) << zel.process().errorString().toStdString();

    const QStringList windows = WaitForWindow(server.display(), "Waiting for a click", zel.process());
    ASSERT_EQ(windows.size(), 1) << "ZEL said:\n" << zel.process().readAllStandardError().toStdString();
    const QString window = windows.first();

    // The centre of the button, in the window's pixels.
    XdoTool(server.display(), { "mousemove", "--window", window, "60", "35", "click", "1" });
    QString caption;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && zel.process().state() == QProcess::Running) {
        caption = XdoTool(server.display(), { "getwindowname", window }).trimmed();
        if (caption == "Clicked")
            break;
        QThread::msleep(200);
    }
    EXPECT_EQ(caption.toStdString(), "Clicked") << "ZEL said:\n" << zel.process().readAllStandardError().toStdString();
}

// The browser engine is loaded into the running ZEL on a real display; its
// page runs a statement through a "ZEL:" link as soon as it has loaded.
TEST(ZelUnderXvfb, ABrowserPageRunsAStatementThroughAZelLink)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().isEmpty()) << "no Xvfb server could be started";

    MoxletFolder moxlet;
    moxlet.write("skin.bmp", PlainBitmap(200, 100));
    moxlet.write("page.html", "<html><body>page<script>location.href = \"zel:TITLE 'Loaded'\";</script></body></html>");
    moxlet.write("browser.zel",
        "TITLE 'Waiting for the page'\r\n"
        "OBJECT FORM\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
        "OBJECT BROWSER\r\n NAME view\r\n LOCATION 'page.html'\r\n LEFT 10\r\n TOP 10\r\n WIDTH 150\r\n HEIGHT 60\r\n"
        "ENDOBJECT\r\n");
    ZelOnDisplay zel(server.display(), moxlet.launch("browser.zel"));
    ASSERT_TRUE(zel.process().waitForStarted()) << zel.process().errorString().toStdString();

    QStringList windows;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && zel.process().state() == QProcess::Running && windows.isEmpty()) {
        windows = VisibleWindowsNamed(server.display(), "Loaded");
        // Waiting on the process also notices a crash at once.
        zel.process().waitForFinished(200);
    }
    EXPECT_EQ(zel.process().state(), QProcess::Running) << "ZEL said:\n" << zel.process().readAllStandardError().toStdString();
    EXPECT_EQ(windows.size(), 1) << "ZEL said:\n" << zel.process().readAllStandardError().toStdString();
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
