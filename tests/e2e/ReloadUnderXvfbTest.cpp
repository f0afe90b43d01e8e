// ZEL -reload under a real window manager: a saved script shows in a new
// window at the place the user dragged the old one to, the old one goes as
// the new one shows, and a save that cannot start keeps the old window.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/XWindowClose.h"
#include "tests/e2e/WindowManagerRun.h"
#include "tests/support/PlainBitmap.h"
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The script places its window at 10, 10: a reload keeps the window where
// the user put it instead.
QByteArray Script(const QByteArray& caption)
{
    return "TITLE '" + caption + "'\r\nOBJECT FORM\r\n LEFT 10\r\n TOP 10\r\n BITMAP 'skin.bmp'\r\n SETSHAPEBMP\r\nENDOBJECT\r\n";
}

// Saved the way many editors save: a new file renamed over the old one.
void SaveByRenaming(const MoxletFolder& moxlet, const QString& name, const QByteArray& text)
{
    moxlet.write(name + ".new", text);
    std::rename(QFile::encodeName(moxlet.path(name + ".new")).constData(), QFile::encodeName(moxlet.path(name)).constData());
}

struct ShownWindow {
    unsigned long id = 0;
    QString name;
    QPoint at;
};

// A window property's items as raw bytes; empty when the window has none.
QByteArray WindowProperty(Display* display, Window window, const char* name, Atom type, int itemBytes)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QByteArray bytes;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data)
        bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count) * itemBytes);
    if (data)
        XFree(data);
    return bytes;
}

// The managed windows that are mapped and viewable, with their names and
// places on the screen, as the window manager lists them.
std::vector<ShownWindow> ShownWindows(Display* display)
{
    const Window root = DefaultRootWindow(display);
    // Xlib hands out 32-bit items as longs.
    const QByteArray list = WindowProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW, sizeof(long));
    const auto* windows = reinterpret_cast<const Window*>(list.constData());
    std::vector<ShownWindow> shown;
    for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(long)); ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, windows[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, windows[i], root, 0, 0, &x, &y, &child);
        const QByteArray name
            = WindowProperty(display, windows[i], "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 1);
        shown.push_back({ windows[i], QString::fromUtf8(name), QPoint(x, y) });
    }
    return shown;
}

std::optional<ShownWindow> Named(const std::vector<ShownWindow>& windows, const QString& name)
{
    for (const ShownWindow& window : windows) {
        if (window.name == name)
            return window;
    }
    return std::nullopt;
}

std::optional<ShownWindow> WaitForShown(Display* display, const QString& name, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        if (std::optional<ShownWindow> window = Named(ShownWindows(display), name))
            return window;
        QThread::msleep(5);
    }
    return std::nullopt;
}

// What a save did to the screen, sampled every few milliseconds: when the
// new window first showed, and how long both windows showed together.
struct Swap {
    std::optional<ShownWindow> shown;
    qint64 shownAfterMs = -1;
    qint64 bothShownMs = 0;
    bool oldGone = false;
};

Swap WatchSwap(Display* display, const QString& oldName, const QString& newName, int milliseconds)
{
    Swap swap;
    QElapsedTimer clock;
    clock.start();
    qint64 bothSince = -1;
    while (clock.elapsed() < milliseconds) {
        const std::vector<ShownWindow> windows = ShownWindows(display);
        const qint64 now = clock.elapsed();
        const std::optional<ShownWindow> fresh = Named(windows, newName);
        const bool old = Named(windows, oldName).has_value();
        if (fresh && !swap.shown) {
            swap.shown = fresh;
            swap.shownAfterMs = now;
        }
        if (fresh && old && bothSince < 0)
            bothSince = now;
        if (!(fresh && old) && bothSince >= 0) {
            swap.bothShownMs = std::max(swap.bothShownMs, now - bothSince);
            bothSince = -1;
        }
        if (fresh && !old) {
            swap.oldGone = true;
            return swap;
        }
        QThread::msleep(2);
    }
    if (bothSince >= 0)
        swap.bothShownMs = std::max(swap.bothShownMs, clock.elapsed() - bothSince);
    return swap;
}

QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

}

TEST(Reload, ASavedScriptShowsAtTheDraggedPlaceAndABrokenSaveKeepsTheWindow)
{
    for (const char* tool : { "Xvfb", "openbox", "xprop", "xdotool" }) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    WindowManagerDesktop session;
    ASSERT_TRUE(session.isRunning()) << "no X server with openbox could be started: " << session.failure();
    Display* display = XOpenDisplay(session.environment().value("DISPLAY").toLatin1().constData());
    ASSERT_NE(display, nullptr);

    MoxletFolder moxlet;
    QFile skin(moxlet.path("skin.bmp"));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write(PlainBitmap(200, 120, qRgb(0x60, 0x60, 0x60)));
    skin.close();
    moxlet.write("script.zel", Script("First"));
    const QString launch = moxlet.launch("script.zel");
    QTemporaryDir home;
    QProcessEnvironment environment = session.environment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess zel;
    zel.setProcessEnvironment(environment);
    // A file, not a pipe: the hosts that follow this one write there too.
    const QString said = home.filePath("stderr.txt");
    zel.setStandardErrorFile(said);
    zel.setStandardOutputFile(QProcess::nullDevice());
    zel.start(ZEL_PROGRAM, { launch, "-reload" });
    ASSERT_TRUE(zel.waitForStarted());

    const std::optional<ShownWindow> first = WaitForShown(display, "First", 20000);
    ASSERT_TRUE(first.has_value()) << ReadAll(said).toStdString();
    EXPECT_EQ(first->at, QPoint(10, 10));
    // The user drags the window by its background.
    session.output("xdotool",
        { "mousemove", "100", "70", "mousedown", "1", "mousemove", "200", "150", "mousemove", "300", "230", "mouseup", "1" });
    QThread::msleep(300);
    const std::optional<ShownWindow> dragged = Named(ShownWindows(display), "First");
    ASSERT_TRUE(dragged.has_value());
    ASSERT_NE(dragged->at, first->at) << "the drag did not move the window";

    SaveByRenaming(moxlet, "script.zel", Script("Second"));
    const Swap second = WatchSwap(display, "First", "Second", 10000);
    ASSERT_TRUE(second.shown.has_value()) << ReadAll(said).toStdString();
    // Generous bounds: bench figures hold the exact targets.
    EXPECT_LT(second.shownAfterMs, 3000);
    EXPECT_TRUE(second.oldGone);
    EXPECT_LT(second.bothShownMs, 1000);
    EXPECT_EQ(second.shown->at, dragged->at);
    std::printf("the new window showed %lld ms after the save; both showed for at most %lld ms\n",
        static_cast<long long>(second.shownAfterMs), static_cast<long long>(second.bothShownMs));

    // A script that names nothing to show: its host ends without a window.
    SaveByRenaming(moxlet, "script.zel", QByteArray());
    QThread::msleep(2500);
    const std::optional<ShownWindow> kept = Named(ShownWindows(display), "Second");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->at, dragged->at);
    EXPECT_TRUE(ReadAll(said).contains("did not start")) << ReadAll(said).toStdString();

    // Watching goes on after a save that failed.
    SaveByRenaming(moxlet, "script.zel", Script("Third"));
    const Swap third = WatchSwap(display, "Second", "Third", 10000);
    ASSERT_TRUE(third.shown.has_value()) << ReadAll(said).toStdString();
    EXPECT_TRUE(third.oldGone);
    EXPECT_EQ(third.shown->at, dragged->at);

    RequestWindowClose(session.environment().value("DISPLAY").toLatin1(), third.shown->id);
    QElapsedTimer closing;
    closing.start();
    while (closing.elapsed() < 10000 && Named(ShownWindows(display), "Third"))
        QThread::msleep(50);
    EXPECT_FALSE(Named(ShownWindows(display), "Third").has_value());
    XCloseDisplay(display);
    zel.waitForFinished(10000);
}
