// The real ZEL binary on a real X server: its window appears under the
// Moxlet's caption, a click with real X input runs a button's script, and
// closing the window the way a window manager does ends ZEL.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/XDesktop.h"
#include "tests/e2e/XWindowClose.h"
#include "tests/e2e/ZelOnXvfb.h"
#include <QBuffer>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ZelUnderXvfb, AClickWithRealInputRunsTheButtonsScript)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty()) << "xdotool is needed to click";
    XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().isEmpty()) << "no Xvfb server could be started";

    MoxletFolder moxlet;
    moxlet.write("skin.bmp", PlainBitmap(200, 100, qRgb(0, 0x80, 0)));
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

// The browser's place and size in the script.
struct BrowserSizeCase {
    const char* name;
    const char* lines;
};

class ZelBrowserUnderXvfb : public ::testing::TestWithParam<BrowserSizeCase> { };

// The browser engine is loaded into the running ZEL on a real display; its
// page runs a statement through a "ZEL:" link as soon as it has loaded. A
// browser far larger than any screen is clamped to 8192 pixels a side, so
// the host keeps running with it too.
TEST_P(ZelBrowserUnderXvfb, ABrowserPageRunsAStatementThroughAZelLink)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().isEmpty()) << "no Xvfb server could be started";

    MoxletFolder moxlet;
    moxlet.write("skin.bmp", PlainBitmap(200, 100, qRgb(0, 0x80, 0)));
    moxlet.write("page.html", "<html><body>page<script>location.href = \"zel:TITLE 'Loaded'\";</script></body></html>");
    moxlet.write("browser.zel",
        "TITLE 'Waiting for the page'\r\n"
        "OBJECT FORM\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
        "OBJECT BROWSER\r\n NAME view\r\n LOCATION 'page.html'\r\n"
            + QByteArray(GetParam().lines) + "ENDOBJECT\r\n");
    ZelOnDisplay zel(server.display(), moxlet.launch("browser.zel"));
    ASSERT_TRUE(zel.process().waitForStarted()) << zel.process().errorString().toStdString();

    QStringList windows;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && zel.process().state() == QProcess::Running && windows.isEmpty()) {
        windows = VisibleWindowsNamed(server.display(), "Loaded");
        // Waiting on the process also notices a crash at once.
        zel.process().waitForFinished(200);
    }
    // Still running a while after the page has been drawn.
    zel.process().waitForFinished(2000);
    EXPECT_EQ(zel.process().state(), QProcess::Running) << "ZEL said:\n" << zel.process().readAllStandardError().toStdString();
    EXPECT_EQ(windows.size(), 1) << "ZEL said:\n" << zel.process().readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZelBrowserUnderXvfb,
    ::testing::Values(BrowserSizeCase { "OfItsOwnSize", " LEFT 10\r\n TOP 10\r\n WIDTH 150\r\n HEIGHT 60\r\n" },
        BrowserSizeCase { "FarLargerThanAnyScreen", " WIDTH 2147483647\r\n HEIGHT 10000000\r\n" }),
    [](const ::testing::TestParamInfo<BrowserSizeCase>& row) { return std::string(row.param.name); });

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

// 100 x 80 pixels: a soft shadow of alpha 100 over most of it, a green band
// of alpha 160 and a red face of alpha 255.
QByteArray AlphaSkinBytes()
{
    QImage picture(100, 80, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(5, 5, 90, 70), QColor(0, 0, 0, 100));
    painter.fillRect(QRect(10, 10, 80, 8), QColor(0, 200, 0, 160));
    painter.fillRect(QRect(20, 20, 60, 40), QColor(200, 40, 40, 255));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

constexpr QRgb RootColor = qRgb(60, 120, 240);
// The PNG lies at screen (100, 100).
const QPoint Face(150, 140);
const QPoint Band(115, 113);
const QPoint Shadow(107, 170);
const QPoint Outside(300, 300);

struct AlphaRun {
    explicit AlphaRun(const QByteArray& display)
        : root(display)
    {
        moxlet.write("skin.png", AlphaSkinBytes());
        moxlet.write("alpha.zel",
            "TITLE 'Alpha skin'\r\n"
            "OBJECT FORM\r\n LEFT 100\r\n TOP 100\r\n ALPHABLENDBITMAP 'skin.png'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n");
    }
    MoxletFolder moxlet;
    ScreenRoot root;
};

TEST(ZelUnderXvfb, AnAlphaSkinWithoutACompositingManagerShowsItsShape)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().isEmpty()) << "no Xvfb server could be started";
    AlphaRun run(server.display());
    ASSERT_TRUE(run.root.isOpen());
    run.root.paint(RootColor);
    ZelOnDisplay zel(server.display(), run.moxlet.launch("alpha.zel"));
    ASSERT_TRUE(zel.process().waitForStarted());
    ASSERT_EQ(WaitForWindow(server.display(), "Alpha skin", zel.process()).size(), 2)
        << "ZEL said:\n"
        << zel.process().readAllStandardError().toStdString();

    // Inside the shape: the pixels of alpha 128 or more, opaque in their own
    // colour; outside it, what lies below, never black.
    EXPECT_EQ(Text(WaitForPixel(run.root, Face, qRgb(200, 40, 40))), Text(qRgb(200, 40, 40)));
    EXPECT_EQ(Text(WaitForPixel(run.root, Band, qRgb(0, 200, 0))), Text(qRgb(0, 200, 0)));
    EXPECT_EQ(Text(run.root.pixel(Shadow.x(), Shadow.y())), Text(RootColor));
    EXPECT_EQ(Text(run.root.pixel(Outside.x(), Outside.y())), Text(RootColor));
}

// xcompmgr starts while the Moxlet runs: the alpha window switches to its
// alpha, and a shadow pixel blends the PNG with the root window; it stops,
// and the window shows its shape again.
TEST(ZelUnderXvfb, AnAlphaSkinUnderXcompmgrBlendsItsShadow)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString xcompmgr = QStandardPaths::findExecutable("xcompmgr");
    if (xvfb.isEmpty() || xcompmgr.isEmpty())
        GTEST_SKIP() << "Xvfb and xcompmgr are needed";
    XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().isEmpty()) << "no Xvfb server could be started";
    AlphaRun run(server.display());
    ASSERT_TRUE(run.root.isOpen());
    run.root.paint(RootColor);
    ZelOnDisplay zel(server.display(), run.moxlet.launch("alpha.zel"));
    ASSERT_TRUE(zel.process().waitForStarted());
    ASSERT_EQ(WaitForWindow(server.display(), "Alpha skin", zel.process()).size(), 2)
        << "ZEL said:\n"
        << zel.process().readAllStandardError().toStdString();
    EXPECT_EQ(Text(WaitForPixel(run.root, Band, qRgb(0, 200, 0))), Text(qRgb(0, 200, 0)));

    QProcess compositor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", server.display());
    compositor.setProcessEnvironment(environment);
    compositor.start(xcompmgr, {});
    ASSERT_TRUE(compositor.waitForStarted());
    QDeadlineTimer deadline(10000);
    while (!run.root.composited() && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_TRUE(run.root.composited()) << "xcompmgr did not take the compositing selection";

    const QRgb shadow = Blend(qRgb(0, 0, 0), 100, RootColor);
    const QRgb band = Blend(qRgb(0, 200, 0), 160, RootColor);
    EXPECT_EQ(Text(WaitForPixel(run.root, Shadow, shadow)), Text(shadow));
    EXPECT_EQ(Text(WaitForPixel(run.root, Band, band)), Text(band));
    EXPECT_EQ(Text(WaitForPixel(run.root, Face, qRgb(200, 40, 40))), Text(qRgb(200, 40, 40)));
    EXPECT_EQ(Text(WaitForPixel(run.root, Outside, RootColor)), Text(RootColor));

    // When it stops, the window goes back to its opaque shape.
    compositor.terminate();
    compositor.waitForFinished();
    EXPECT_EQ(Text(WaitForPixel(run.root, Band, qRgb(0, 200, 0))), Text(qRgb(0, 200, 0)));
    EXPECT_EQ(Text(WaitForPixel(run.root, Shadow, RootColor)), Text(RootColor));
}

// Under a window manager, which raises the window it sees clicked, a press
// on the PNG keeps the objects above it, and the drag moves the pair.
TEST(ZelUnderXvfb, AnAlphaSkinUnderAWindowManagerDragsWithItsObjectsOnTop)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (xvfb.isEmpty() || openbox.isEmpty())
        GTEST_SKIP() << "Xvfb and openbox are needed";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty()) << "xdotool is needed to drag";
    XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().isEmpty()) << "no Xvfb server could be started";
    AlphaRun run(server.display());
    ASSERT_TRUE(run.root.isOpen());
    run.root.paint(RootColor);
    QProcess manager;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", server.display());
    environment.insert("HOME", run.moxlet.folder());
    manager.setProcessEnvironment(environment);
    manager.start(openbox, {});
    ASSERT_TRUE(manager.waitForStarted());
    const auto stopManager = qScopeGuard([&manager] {
        manager.terminate();
        manager.waitForFinished();
    });
    QThread::msleep(1000);

    run.moxlet.write("alpha.zel",
        "TITLE 'Alpha skin'\r\n"
        "OBJECT FORM\r\n LEFT 100\r\n TOP 100\r\n ALPHABLENDBITMAP 'skin.png'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
        "OBJECT BUTTON\r\n NAME go\r\n LEFT 30\r\n TOP 30\r\n WIDTH 30\r\n HEIGHT 16\r\nENDOBJECT\r\n");
    ZelOnDisplay zel(server.display(), run.moxlet.launch("alpha.zel"));
    ASSERT_TRUE(zel.process().waitForStarted());
    ASSERT_EQ(WaitForWindow(server.display(), "Alpha skin", zel.process()).size(), 2)
        << "ZEL said:\n"
        << zel.process().readAllStandardError().toStdString();
    const QRgb face = qRgb(200, 40, 40);
    ASSERT_EQ(Text(WaitForPixel(run.root, QPoint(175, 155), face)), Text(face));

    // A press on the face beside the button, a drag of (20, 10) and a release.
    XdoTool(server.display(), { "mousemove", "170", "150", "mousedown", "1" });
    QThread::msleep(300);
    XdoTool(server.display(), { "mousemove", "180", "155" });
    QThread::msleep(200);
    XdoTool(server.display(), { "mousemove", "190", "160" });
    QThread::msleep(200);
    XdoTool(server.display(), { "mouseup", "1" });

    EXPECT_EQ(Text(WaitForPixel(run.root, QPoint(195, 165), face)), Text(face));
    EXPECT_EQ(Text(WaitForPixel(run.root, QPoint(110, 110), RootColor)), Text(RootColor));
    // The button's centre, moved along with the pair, shows the button.
    const QRgb button = run.root.pixel(165, 147);
    EXPECT_FALSE(Near(button, face)) << Text(button);
    EXPECT_FALSE(Near(button, RootColor)) << Text(button);
}

// A double click on a script opens it as the launch document: the demo's
// script shows its window.
TEST(ZelUnderXvfb, TheDemoScriptGivenAsTheDocumentShowsTheDemo)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty()) << "xdotool is needed to find the window";
    XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().isEmpty()) << "no Xvfb server could be started";

    ZelOnDisplay zel(server.display(), QStringLiteral(ZEL_SOURCE_DIR "/examples/demo/demo.zel"));
    ASSERT_TRUE(zel.process().waitForStarted()) << zel.process().errorString().toStdString();

    const QStringList windows = WaitForWindow(server.display(), "ZEL Demo", zel.process());
    EXPECT_EQ(windows.size(), 1) << "ZEL said:\n" << zel.process().readAllStandardError().toStdString();
}

} // namespace
