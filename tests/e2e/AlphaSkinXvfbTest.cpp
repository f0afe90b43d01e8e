// The per-pixel alpha Moxlet as a user sees it on a real X server under
// openbox, with and without xcompmgr: which objects show over the PNG, that
// no pixel near the mask colour reaches the screen, that fully transparent
// pixels let the mouse through, that pictures of millions of runs leave the
// host running, and that without a compositing manager a soft shadow blends
// with the published wallpaper.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/XDesktop.h"
#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr QRgb RootColor = qRgb(60, 120, 240);
constexpr QRgb MaskRgb = qRgb(254, 1, 254);

QByteArray PngBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A desktop of Xvfb and openbox, and xcompmgr when asked for; its root is
// painted in RootColor.
class Desktop {
public:
    enum class Compositor { None, Xcompmgr };

    explicit Desktop(Compositor compositor)
        : m_server(QStandardPaths::findExecutable("Xvfb"))
    {
        if (m_server.display().isEmpty())
            return;
        m_root = std::make_unique<ScreenRoot>(m_server.display());
        m_root->paint(RootColor);
        start(m_manager, "openbox");
        if (compositor == Compositor::Xcompmgr) {
            start(m_compositor, "xcompmgr");
            QDeadlineTimer deadline(10000);
            while (!m_root->composited() && !deadline.hasExpired())
                QThread::msleep(100);
        }
        QThread::msleep(1000);
    }
    ~Desktop()
    {
        for (QProcess* process : { &m_compositor, &m_manager }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            process->waitForFinished();
        }
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Why the desktop is not there; empty when it is.
    static QString missing(Compositor compositor)
    {
        for (const char* program : { "Xvfb", "openbox", "xdotool" })
            if (QStandardPaths::findExecutable(program).isEmpty())
                return QStringLiteral("%1 is needed").arg(program);
        if (compositor == Compositor::Xcompmgr && QStandardPaths::findExecutable("xcompmgr").isEmpty())
            return QStringLiteral("xcompmgr is needed");
        return {};
    }

    QByteArray display() const { return m_server.display(); }
    ScreenRoot& root() { return *m_root; }
    bool ready(Compositor compositor) const
    {
        return m_root && m_root->isOpen() && m_manager.state() == QProcess::Running
            && (compositor == Compositor::None || m_root->composited());
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_server.display());
        environment.insert("HOME", m_home.path());
        return environment;
    }

private:
    void start(QProcess& process, const char* program)
    {
        process.setProcessEnvironment(environment());
        process.start(QStandardPaths::findExecutable(program), {});
        process.waitForStarted();
    }

    XvfbServer m_server;
    QTemporaryDir m_home;
    std::unique_ptr<ScreenRoot> m_root;
    QProcess m_manager;
    QProcess m_compositor;
};

const char* CompositorName(Desktop::Compositor compositor)
{
    return compositor == Desktop::Compositor::Xcompmgr ? "with xcompmgr" : "without a compositing manager";
}

double Distance(QRgb a, QRgb b) { return std::hypot(std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b)), qBlue(a) - qBlue(b)); }

// The screen's pixels within a Euclidean RGB distance of 100 of the mask
// colour, as text; empty when there are none.
std::string PixelsNearTheMaskColour(ScreenRoot& root)
{
    const QImage screen = root.grab(QRect(0, 0, 1024, 768));
    std::string found;
    int count = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (Distance(screen.pixel(x, y), MaskRgb) < 100 && ++count <= 5)
                found += QStringLiteral("(%1, %2) is %3; ")
                             .arg(x)
                             .arg(y)
                             .arg(QString::fromStdString(Text(screen.pixel(x, y))))
                             .toStdString();
    if (count > 0)
        found += std::to_string(count) + " pixels in all";
    return found;
}

// Waits until the screen pixel is no longer the colour; the colour it has.
QRgb WaitForChange(ScreenRoot& root, QPoint at, QRgb from)
{
    QRgb seen = from;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && Near(seen = root.pixel(at.x(), at.y()), from))
        QThread::msleep(100);
    return seen;
}

// Lets ZEL run, noticing at once when it ends.
void RunFor(QProcess& zel, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired() && zel.state() == QProcess::Running)
        zel.waitForFinished(100);
}

const Desktop::Compositor BothDesktops[] = { Desktop::Compositor::None, Desktop::Compositor::Xcompmgr };

// 200 x 150: opaque blue in its left half, fully transparent in its right.
QImage HalfOpaqueSkin()
{
    QImage picture(200, 150, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(QRect(0, 0, 100, 150), QColor(40, 90, 170));
    return picture;
}

// With CLIPOBJECTS TRUE, the default, a button over the opaque half shows
// and takes the click; one over the transparent half is cut away.
TEST(AlphaSkinOnADesktop, ObjectsShowOverTheOpaquePixelsOnly)
{
    for (const Desktop::Compositor compositor : BothDesktops) {
        SCOPED_TRACE(CompositorName(compositor));
        if (const QString missing = Desktop::missing(compositor); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        Desktop desktop(compositor);
        ASSERT_TRUE(desktop.ready(compositor));
        MoxletFolder moxlet;
        moxlet.write("half.png", PngBytes(HalfOpaqueSkin()));
        moxlet.write("half.zel",
            "TITLE 'Half skin'\r\n"
            "OBJECT FORM\r\n LEFT 100\r\n TOP 100\r\n ALPHABLENDBITMAP 'half.png'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
            "OBJECT BUTTON\r\n NAME over\r\n CAPTION 'On'\r\n LEFT 20\r\n TOP 60\r\n WIDTH 60\r\n HEIGHT 30\r\n"
            " EVENT CLICK\r\n  TITLE 'Clicked'\r\n ENDEVENT\r\nENDOBJECT\r\n"
            "OBJECT BUTTON\r\n NAME off\r\n CAPTION 'Off'\r\n LEFT 120\r\n TOP 60\r\n WIDTH 60\r\n HEIGHT 30\r\nENDOBJECT\r\n");
        ZelOnDisplay zel(desktop.display(), moxlet.launch("half.zel"));
        ASSERT_TRUE(zel.process().waitForStarted());
        const QStringList windows = WaitForWindow(desktop.display(), "Half skin", zel.process());
        ASSERT_EQ(windows.size(), 2) << zel.process().readAllStandardError().toStdString();

        const QRgb skin = qRgb(40, 90, 170);
        const QPoint onButton(100 + 50, 100 + 75);
        const QPoint offButton(100 + 150, 100 + 75);
        EXPECT_EQ(Text(WaitForPixel(desktop.root(), QPoint(110, 110), skin)), Text(skin));
        const QRgb shown = WaitForChange(desktop.root(), onButton, skin);
        EXPECT_FALSE(Near(shown, skin)) << "the button over the opaque half is not drawn: " << Text(shown);
        RunFor(zel.process(), 500);
        EXPECT_EQ(Text(desktop.root().pixel(offButton.x(), offButton.y())), Text(RootColor))
            << "the button over the transparent half shows";
        EXPECT_EQ(PixelsNearTheMaskColour(desktop.root()), "");

        XdoTool(desktop.display(), { "mousemove", QString::number(onButton.x()), QString::number(onButton.y()), "click", "1" });
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && VisibleWindowsNamed(desktop.display(), "Clicked").isEmpty())
            RunFor(zel.process(), 200);
        EXPECT_EQ(VisibleWindowsNamed(desktop.display(), "Clicked").size(), 2u) << "the click did not reach the button";
    }
}

// A skin with rounded buttons and input boxes, and the README's demo.
TEST(AlphaSkinOnADesktop, NoPixelNearTheMaskColourReachesTheScreen)
{
    QImage panel(320, 220, QImage::Format_ARGB32);
    panel.fill(Qt::transparent);
    {
        QPainter painter(&panel);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawRoundedRect(QRect(10, 12, 306, 204), 24, 24);
        painter.setBrush(QColor(30, 110, 60));
        painter.drawRoundedRect(QRect(0, 0, 300, 200), 24, 24);
    }
    struct Case {
        const char* name;
        QString launch; // empty: the Moxlet of buttons and input boxes
    };
    const Case cases[]
        = { { "buttons and input boxes", {} }, { "the demo", QStringLiteral(ZEL_SOURCE_DIR "/examples/alpha/alpha.txt") } };
    for (const Desktop::Compositor compositor : BothDesktops) {
        if (const QString missing = Desktop::missing(compositor); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + CompositorName(compositor));
            Desktop desktop(compositor);
            ASSERT_TRUE(desktop.ready(compositor));
            MoxletFolder moxlet;
            moxlet.write("panel.png", PngBytes(panel));
            moxlet.write("controls.zel",
                "TITLE 'Controls'\r\n"
                "OBJECT FORM\r\n ALPHABLENDBITMAP 'panel.png'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
                "OBJECT BUTTON\r\n CAPTION 'One'\r\n LEFT 20\r\n TOP 20\r\n WIDTH 90\r\n HEIGHT 28\r\nENDOBJECT\r\n"
                "OBJECT BUTTON\r\n CAPTION 'Two'\r\n LEFT 130\r\n TOP 20\r\n WIDTH 90\r\n HEIGHT 28\r\nENDOBJECT\r\n"
                "OBJECT INPUTBOX\r\n TEXT 'first'\r\n LEFT 20\r\n TOP 70\r\n WIDTH 200\r\n HEIGHT 24\r\nENDOBJECT\r\n"
                "OBJECT INPUTBOX\r\n TEXT 'second'\r\n LEFT 20\r\n TOP 110\r\n WIDTH 200\r\n HEIGHT 24\r\nENDOBJECT\r\n");
            const QString launch = c.launch.isEmpty() ? moxlet.launch("controls.zel") : c.launch;
            ZelOnDisplay zel(desktop.display(), launch);
            ASSERT_TRUE(zel.process().waitForStarted());
            const QString caption = c.launch.isEmpty() ? "Controls" : "ZEL Demo";
            ASSERT_EQ(WaitForWindow(desktop.display(), caption, zel.process()).size(), 2)
                << zel.process().readAllStandardError().toStdString();
            // Some seconds, so that late repaints and colour-key updates count too.
            RunFor(zel.process(), 2000);
            ASSERT_EQ(zel.process().state(), QProcess::Running);
            EXPECT_EQ(PixelsNearTheMaskColour(desktop.root()), "");
        }
    }
}

// 100 x 80: a margin of alpha 0, a soft shadow of alpha 100 and a red face.
QImage ShadowSkin()
{
    QImage picture(100, 80, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(5, 5, 90, 70), QColor(0, 0, 0, 100));
    painter.fillRect(QRect(20, 20, 60, 40), QColor(200, 40, 40, 255));
    return picture;
}

const QByteArray ShadowMoxlet
    = "TITLE 'Shadow skin'\r\n"
      "OBJECT FORM\r\n LEFT 100\r\n TOP 100\r\n ALPHABLENDBITMAP 'shadow.png'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n";

void Drag(const QByteArray& display, QPoint from, QPoint to)
{
    XdoTool(display, { "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1" });
    QThread::msleep(300);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        XdoTool(display, { "mousemove", QString::number(at.x()), QString::number(at.y()) });
        QThread::msleep(150);
    }
    XdoTool(display, { "mouseup", "1" });
}

// Under xcompmgr a press on a pixel of alpha 0 goes to what lies below: the
// pair does not move.
TEST(AlphaSkinOnADesktop, APressOnAFullyTransparentPixelLetsTheMouseThrough)
{
    if (const QString missing = Desktop::missing(Desktop::Compositor::Xcompmgr); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    Desktop desktop(Desktop::Compositor::Xcompmgr);
    ASSERT_TRUE(desktop.ready(Desktop::Compositor::Xcompmgr));
    MoxletFolder moxlet;
    moxlet.write("shadow.png", PngBytes(ShadowSkin()));
    moxlet.write("shadow.zel", ShadowMoxlet);
    ZelOnDisplay zel(desktop.display(), moxlet.launch("shadow.zel"));
    ASSERT_TRUE(zel.process().waitForStarted());
    ASSERT_EQ(WaitForWindow(desktop.display(), "Shadow skin", zel.process()).size(), 2);
    const QRgb face = qRgb(200, 40, 40);
    ASSERT_EQ(Text(WaitForPixel(desktop.root(), QPoint(150, 140), face)), Text(face));

    // (102, 102) is in the margin of alpha 0; the extra column lies at x 200.
    for (const QPoint press : { QPoint(102, 102), QPoint(200, 150) }) {
        SCOPED_TRACE(Text(qRgb(press.x(), press.y(), 0)));
        Drag(desktop.display(), press, press + QPoint(60, 50));
        RunFor(zel.process(), 500);
        EXPECT_EQ(Text(desktop.root().pixel(125, 125)), Text(face)) << "the pair moved";
        EXPECT_FALSE(Near(desktop.root().pixel(205, 175), face)) << "the pair moved";
    }
}

// Pictures whose alpha alternates pixel by pixel, or column by column, make
// millions of runs: the host shows them and goes on running.
TEST(AlphaSkinOnADesktop, APictureOfMillionsOfRunsLeavesTheHostRunning)
{
    struct Case {
        const char* name;
        bool (*opaque)(int x, int y);
    };
    const Case cases[] = { { "checkerboard", [](int x, int y) { return (x + y) % 2 == 0; } },
        { "alternating columns", [](int x, int) { return x % 2 == 0; } } };
    for (const Desktop::Compositor compositor : BothDesktops) {
        if (const QString missing = Desktop::missing(compositor); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        Desktop desktop(compositor);
        ASSERT_TRUE(desktop.ready(compositor));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + CompositorName(compositor));
            QImage picture(2048, 2048, QImage::Format_ARGB32);
            for (int y = 0; y < picture.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x)
                    row[x] = c.opaque(x, y) ? qRgba(30, 160, 30, 255) : qRgba(0, 0, 0, 0);
            }
            MoxletFolder moxlet;
            moxlet.write("runs.png", PngBytes(picture));
            moxlet.write("runs.zel",
                "TITLE 'Runs'\r\n"
                "OBJECT FORM\r\n LEFT 0\r\n TOP 0\r\n ALPHABLENDBITMAP 'runs.png'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n"
                "CLIPOBJECTS FALSE\r\nOBJECT BUTTON\r\n CAPTION 'Still here'\r\n LEFT 20\r\n TOP 20\r\nENDOBJECT\r\n"
                "CLIPOBJECTS TRUE\r\n");
            ZelOnDisplay zel(desktop.display(), moxlet.launch("runs.zel"));
            ASSERT_TRUE(zel.process().waitForStarted());
            EXPECT_EQ(WaitForWindow(desktop.display(), "Runs", zel.process()).size(), 2);
            RunFor(zel.process(), 3000);
            EXPECT_EQ(zel.process().state(), QProcess::Running) << zel.process().readAllStandardError().toStdString();
            EXPECT_EQ(VisibleWindowsNamed(desktop.display(), "Runs").size(), 2u);
        }
    }
}

// Publishes a two-coloured wallpaper: the left half of the screen in one
// colour, the right half in the other.
bool SetWallpaper(const Desktop& desktop, QRgb left, QRgb right)
{
    QProcess program;
    program.setProcessEnvironment(desktop.environment());
    const auto hex = [](QRgb color) { return QStringLiteral("%1").arg(color & RGB_MASK, 6, 16, QLatin1Char('0')); };
    program.start(SET_ROOT_PIXMAP_PROGRAM, { hex(left), hex(right) });
    return program.waitForFinished(10000) && program.exitCode() == 0;
}

// Without a compositing manager, a shadow pixel of alpha 100 shows the
// blend of the PNG and the wallpaper below it: after a drag over another
// part of the wallpaper and after the wallpaper changes too.
TEST(AlphaSkinOnADesktop, AShadowWithoutACompositingManagerBlendsWithTheWallpaper)
{
    if (const QString missing = Desktop::missing(Desktop::Compositor::None); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    Desktop desktop(Desktop::Compositor::None);
    ASSERT_TRUE(desktop.ready(Desktop::Compositor::None));
    const QRgb left = qRgb(60, 120, 240);
    const QRgb right = qRgb(240, 200, 40);
    ASSERT_TRUE(SetWallpaper(desktop, left, right));
    MoxletFolder moxlet;
    moxlet.write("shadow.png", PngBytes(ShadowSkin()));
    moxlet.write("shadow.zel", ShadowMoxlet);
    ZelOnDisplay zel(desktop.display(), moxlet.launch("shadow.zel"));
    ASSERT_TRUE(zel.process().waitForStarted());
    ASSERT_EQ(WaitForWindow(desktop.display(), "Shadow skin", zel.process()).size(), 2);

    const QPoint shadow(107, 170);
    const QRgb overLeft = Blend(qRgb(0, 0, 0), 100, left);
    EXPECT_EQ(Text(WaitForPixel(desktop.root(), shadow, overLeft)), Text(overLeft));

    // The face is dragged by 600 pixels, over the right half.
    Drag(desktop.display(), QPoint(150, 140), QPoint(750, 140));
    const QPoint moved = shadow + QPoint(600, 0);
    const QRgb overRight = Blend(qRgb(0, 0, 0), 100, right);
    EXPECT_EQ(Text(WaitForPixel(desktop.root(), moved, overRight)), Text(overRight));

    const QRgb newRight = qRgb(20, 220, 120);
    ASSERT_TRUE(SetWallpaper(desktop, left, newRight));
    const QRgb overNew = Blend(qRgb(0, 0, 0), 100, newRight);
    EXPECT_EQ(Text(WaitForPixel(desktop.root(), moved, overNew)), Text(overNew));
}

} // namespace
