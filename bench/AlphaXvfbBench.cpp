// Under Xvfb: rounds of 50 hook drag steps of the alpha window pair against
// rounds of 50 steps that move two plain frameless Qt windows of the same
// sizes by the same offsets, each step done when the X server reports both
// windows at their new place, the median of the rounds' ratios; the resident
// memory of ZEL on a Moxlet with a 600 x 400 PNG skin against the same
// Moxlet with a bitmap skin, and on a Moxlet with a 4096 x 4096 PNG skin
// against a bare frameless ARGB Qt window showing the same PNG; and, under
// openbox, the CPU time ZEL takes over 20 s with a focused input box while
// the pointer moves between two picture buttons every 500 ms, with the PNG
// skin against the bitmap skin.
#include "BenchEnvironment.h"
#include "bench/BenchXvfb.h"
#include "bench/ProcessCpu.h"
#include "bench/ProcessMemory.h"
#include "host/Host.h"
#include "host/interpreter/parseContent.h"
#include "host/script/Constants.h"
#include "host/window/Hook.h"
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/ProcessStarter.h"
#include "platform/qt/QtForm_p.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <vector>

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

// Short rounds of each side in turn: a busy machine slows both sides of a
// round alike, and the median round ratio leaves out the rounds it hit
// hardest.
constexpr int Steps = 50;
constexpr int Rounds = 21;

// The translucent shadow goes first and the opaque panel over it, so the shadow stays visible only
// along the right and bottom. At 600 x 400 the panel is 588 x 386 and the shadow 590 x 388,
// shifted by 8 and 10. Antialiasing stays off, so the edges are hard.
QImage Skin(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawRoundedRect(QRect(8, 10, width - 10, height - 12), 30, 30);
    painter.setBrush(QColor(40, 90, 170));
    painter.drawRoundedRect(QRect(0, 0, width - 12, height - 14), 30, 30);
    return picture;
}

// Where the X server has the window, in root coordinates.
QPoint ServerPosition(Display* display, WId window)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translates the window's own corner (0, 0) to root coordinates. The call waits for the
    // server's reply, so the answer is the server's state and not Qt's cached geometry.
    XTranslateCoordinates(display, Window(window), DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QPoint(x, y);
}

// Lets Qt work until the server reports both windows at their places.
bool WaitForPlaces(Display* display, WId first, QPoint firstAt, WId second, QPoint secondAt)
{
    QElapsedTimer waited;
    waited.start();
    // The loop spins without sleeping, since a sleep would be added to each timed step. After 5
    // seconds it gives up, and the caller reports -1 for its round.
    while (waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (ServerPosition(display, first) == firstAt && ServerPosition(display, second) == secondAt)
            return true;
    }
    return false;
}

struct Offsets {
    int dx;
    int dy;
};
// dx changes sign every 10 steps and dy every 7, and neither is ever 0, so each step has a new
// place to wait for. Over 200 steps dx sums to 0; dy makes 14 full cycles of 14 steps and then 4
// steps of +1, so a round ends 4 pixels lower than it began.
Offsets StepOffset(int step) { return { (step % 20) < 10 ? 2 : -2, (step % 14) < 7 ? 1 : -1 }; }

double HookDragSeconds(Host& host, Display* display)
{
    const WId main = WidgetOf(*host.frmMain)->winId();
    const WId startUp = WidgetOf(*host.frmStartUp)->winId();
    QPoint pointer(300, 300);
    // The press comes before the clock starts. The pointer exists only in these messages, so just
    // its changes from step to step matter, not where the windows are.
    MouseHookProc(host, { MouseMessage::LeftDown, pointer, host.frmStartUp.get() });
    QPoint at = ServerPosition(display, main);
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < Steps; ++step) {
        const Offsets offset = StepOffset(step);
        pointer += QPoint(offset.dx, offset.dy);
        at += QPoint(offset.dx, offset.dy);
        MouseHookProc(host, { MouseMessage::Move, pointer, host.frmStartUp.get() });
        // Both forms are awaited at the same point, so the two must share their top left corner.
        if (!WaitForPlaces(display, main, at, startUp, at))
            return -1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ends the drag after the time is taken, so that the next round can begin with a press of its
    // own.
    MouseHookProc(host, { MouseMessage::LeftUp, pointer, host.frmStartUp.get() });
    return seconds;
}

double PlainMoveSeconds(QWidget& first, QWidget& second, Display* display)
{
    // Without a frame, the corner the server reports is also the position that move() takes, so
    // the same point serves for moving and for checking.
    QPoint at = ServerPosition(display, first.winId());
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < Steps; ++step) {
        const Offsets offset = StepOffset(step);
        at += QPoint(offset.dx, offset.dy);
        first.move(at);
        second.move(at);
        if (!WaitForPlaces(display, first.winId(), at, second.winId(), at))
            return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The drag, timed in rounds that alternate between the two kinds, which go
// first in turn; the median of the rounds' ratios counts.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double DragRatio(const QString& folder, Display* display)
{
    RecordingMessageBoxService messages;
    FixedNetworkState network { false };
    RecordingProcessStarter processes;
    Platform platform { messages, network, processes, PrimaryScreenMetrics(), folder + "/ZEL" };
    Host host(platform);
    host.baseFolder = folder + "/";
    host.dataFolder = folder + "/";
    host.cacheFolder = folder + "/cache/";
    RegisterConstants(host.store);
    host.frmStartUp->load();
    host.frmMain->load();
    host.frmMain->setLeft(100 * 15);
    host.frmMain->setTop(100 * 15);
    parseContent(host,
        "OBJECT FORM\nALPHABLENDBITMAP 'skin.png'\nSETSHAPEBMP\nENDOBJECT\n"
        "OBJECT BUTTON\nCAPTION 'One'\nLEFT 40\nTOP 40\nENDOBJECT\n");
    host.frmMain->show();

    QWidget first(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QWidget second(nullptr, Qt::Window | Qt::FramelessWindowHint);
    first.setGeometry(100, 100, 600, 400);
    second.setGeometry(100, 100, 601, 401);
    second.show();
    first.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents();

    std::vector<double> ratios;
    std::vector<double> hooks;
    std::vector<double> plains;
    for (int round = 0; round < Rounds; ++round) {
        double h = 0;
        double p = 0;
        if (round % 2 == 0) {
            h = HookDragSeconds(host, display);
            p = PlainMoveSeconds(first, second, display);
        } else {
            p = PlainMoveSeconds(first, second, display);
            h = HookDragSeconds(host, display);
        }
        if (h <= 0 || p <= 0)
            return -1;
        ratios.push_back(h / p);
        hooks.push_back(h);
        plains.push_back(p);
    }
    std::printf("drag step (median): hook %.1f us, plain %.1f us\n", Median(hooks) / Steps * 1e6, Median(plains) / Steps * 1e6);
    return Median(ratios);
}

// Lets the X server's events go by until a window is mapped.
bool WaitForMap(Display* x, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        while (XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify)
                return true;
        }
        pollfd fd { ConnectionNumber(x), POLLIN, 0 };
        poll(&fd, 1, 100);
    }
    return false;
}

// Starts a program on the display with its own home; true once its first
// window is mapped.
bool StartShown(QProcess& process, const QString& program, const QStringList& arguments, const QByteArray& display,
    const QString& home, Display* x)
{
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromLatin1(display));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", home);
    environment.remove("XDG_DATA_HOME");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForStarted(10000) && WaitForMap(x, 20000);
}

// A program's resident memory once its window shows and has settled.
long ResidentKbOnceShown(
    const QString& program, const QStringList& arguments, const QByteArray& display, const QString& home, Display* x)
{
    QProcess process;
    const bool shown = StartShown(process, program, arguments, display, home, x);
    QThread::msleep(1000);
    const long kb = shown ? ResidentKb(process.processId()) : 0;
    process.kill();
    process.waitForFinished(10000);
    return kb;
}

long ZelResidentKb(const QByteArray& display, const QString& launch, const QString& home, Display* x)
{
    return ResidentKbOnceShown(ZEL_PROGRAM, { launch }, display, home, x);
}

// Writes the script and a launch file whose single line names it. Only the background line differs
// between the two Moxlets. Both files are flushed and closed on return, before ZEL is started on
// them.
void WriteMoxlet(const QString& folder, const QString& name, const QByteArray& background)
{
    QFile script(folder + "/" + name + ".zel");
    script.open(QIODevice::WriteOnly);
    script.write("TITLE 'Memory bench'\r\nOBJECT FORM\r\n" + background + "\r\nSETSHAPEBMP\r\nENDOBJECT\r\n"
        + "OBJECT BUTTON\r\nCAPTION 'One'\r\nLEFT 40\r\nTOP 40\r\nENDOBJECT\r\n"
        + "OBJECT INPUTBOX\r\nLEFT 40\r\nTOP 80\r\nENDOBJECT\r\n");
    QFile launch(folder + "/" + name + ".txt");
    launch.open(QIODevice::WriteOnly);
    launch.write(name.toUtf8() + ".zel\r\n");
}

double MemoryRatio(const QByteArray& display, const QString& folder, const QString& home, Display* x)
{
    WriteMoxlet(folder, "alpha", "ALPHABLENDBITMAP 'skin.png'");
    WriteMoxlet(folder, "bitmap", "BITMAP 'skin.bmp'");
    long alpha = 0;
    long bitmap = 0;
    // The kinds alternate, so a slow change on the machine touches both. The sums serve for the
    // ratio as they are: 180000 against 150000 kB gives 1.2, printed as means of 60000 and 50000.
    for (int round = 0; round < 3; ++round) {
        alpha += ZelResidentKb(display, folder + "/alpha.txt", home, x);
        bitmap += ZelResidentKb(display, folder + "/bitmap.txt", home, x);
    }
    if (alpha == 0 || bitmap == 0)
        return -1;
    std::printf("resident memory: PNG skin %ld kB, bitmap skin %ld kB\n", alpha / 3, bitmap / 3);
    return double(alpha) / double(bitmap);
}

// One copy of a large picture per use: ZEL on a 4096 x 4096 PNG against a
// bare frameless ARGB window that shows the same PNG.
double LargeMemoryRatio(const QByteArray& display, const QString& folder, const QString& home, Display* x)
{
    Skin(4096, 4096).save(folder + "/large.png", "PNG");
    WriteMoxlet(folder, "large", "ALPHABLENDBITMAP 'large.png'");
    long alpha = 0;
    long bare = 0;
    for (int round = 0; round < 3; ++round) {
        alpha += ZelResidentKb(display, folder + "/large.txt", home, x);
        bare += ResidentKbOnceShown(BARE_ALPHA_WINDOW_PROGRAM, { folder + "/large.png" }, display, home, x);
    }
    if (alpha == 0 || bare == 0)
        return -1;
    std::printf("resident memory, 4096 x 4096: PNG skin %ld kB, bare ARGB window %ld kB\n", alpha / 3, bare / 3);
    return double(alpha) / double(bare);
}

constexpr int IdleSeconds = 20;
constexpr int IdleRounds = 2;

void WriteIdleMoxlet(const QString& folder, const QString& name, const QByteArray& background)
{
    const auto pictureButton = [](int left) {
        return "OBJECT BUTTON\r\nTYPE GRAPHICAL\r\nBITMAP 'up.bmp'\r\nOVERBITMAP 'over.bmp'\r\nLEFT " + QByteArray::number(left)
            + "\r\nTOP 100\r\nWIDTH 48\r\nHEIGHT 48\r\nENDOBJECT\r\n";
    };
    QFile script(folder + "/" + name + ".zel");
    script.open(QIODevice::WriteOnly);
    script.write("TITLE 'Idle bench'\r\nOBJECT FORM\r\nLEFT 100\r\nTOP 100\r\n" + background + "\r\nSETSHAPEBMP\r\nENDOBJECT\r\n"
        + "OBJECT INPUTBOX\r\nTEXT 'typing here'\r\nLEFT 40\r\nTOP 40\r\nWIDTH 200\r\nHEIGHT 24\r\nENDOBJECT\r\n"
        + pictureButton(40) + pictureButton(120));
    QFile launch(folder + "/" + name + ".txt");
    launch.open(QIODevice::WriteOnly);
    launch.write(name.toUtf8() + ".zel\r\n");
}

void MovePointer(Display* x, QPoint to)
{
    XWarpPointer(x, 0, DefaultRootWindow(x), 0, 0, 0, 0, to.x(), to.y());
    XFlush(x);
}

// The CPU seconds ZEL takes while its input box has the focus and the
// pointer goes from one picture button to the other every 500 ms.
double IdleCpuSeconds(const QByteArray& display, const QString& launch, const QString& home, Display* x)
{
    QProcess zel;
    if (!StartShown(zel, ZEL_PROGRAM, { launch }, display, home, x))
        return -1;
    QThread::msleep(1000);
    // A click in the input box gives it the focus: its caret blinks.
    QProcess::execute("xdotool", { "mousemove", "200", "152", "click", "1" });
    QThread::msleep(500);
    const QPoint buttons[] = { QPoint(164, 224), QPoint(244, 224) };
    const double start = CpuSeconds(zel.processId());
    for (int step = 0; step < IdleSeconds * 2; ++step) {
        MovePointer(x, buttons[step % 2]);
        QThread::msleep(500);
    }
    const double seconds = CpuSeconds(zel.processId()) - start;
    zel.kill();
    zel.waitForFinished(10000);
    return seconds;
}

// Alternating rounds of the two skins under openbox.
double IdleRatio(const QByteArray& display, const QString& folder, const QString& home, Display* x)
{
    QImage up(48, 48, QImage::Format_RGB32);
    up.fill(QColor(200, 60, 60));
    up.save(folder + "/up.bmp", "BMP");
    QImage over(48, 48, QImage::Format_RGB32);
    over.fill(QColor(60, 200, 60));
    over.save(folder + "/over.bmp", "BMP");
    WriteIdleMoxlet(folder, "idlealpha", "ALPHABLENDBITMAP 'skin.png'");
    WriteIdleMoxlet(folder, "idlebitmap", "BITMAP 'skin.bmp'");
    QProcess manager;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromLatin1(display));
    environment.insert("HOME", home);
    manager.setProcessEnvironment(environment);
    manager.start("openbox", {});
    if (!manager.waitForStarted(10000))
        return -1;
    const auto stopManager = qScopeGuard([&manager] {
        manager.terminate();
        manager.waitForFinished(5000);
    });
    QThread::msleep(1000);
    double alpha = 0;
    double bitmap = 0;
    for (int round = 0; round < IdleRounds; ++round) {
        const double a = IdleCpuSeconds(display, folder + "/idlealpha.txt", home, x);
        const double b = IdleCpuSeconds(display, folder + "/idlebitmap.txt", home, x);
        if (a < 0 || b <= 0)
            return -1;
        alpha += a;
        bitmap += b;
    }
    std::printf("CPU over %d s: PNG skin %.3f s, bitmap skin %.3f s\n", IdleSeconds, alpha / IdleRounds, bitmap / IdleRounds);
    return alpha / bitmap;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    PrepareBenchEnvironment(home);
    QProcess xvfb;
    const QByteArray display = StartXvfb(xvfb, 200);
    if (display.isEmpty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 2;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    Display* x = XOpenDisplay(display.constData());

    QTemporaryDir folder;
    QDir(folder.path()).mkpath("cache");
    const QImage skin = Skin(600, 400);
    skin.save(folder.filePath("skin.png"), "PNG");
    QImage bitmap(600, 400, QImage::Format_RGB32);
    bitmap.fill(QColor(255, 0, 255));
    QPainter(&bitmap).drawImage(0, 0, skin);
    bitmap.save(folder.filePath("skin.bmp"), "BMP");

    const double drag = DragRatio(folder.path(), x);
    const double memory = MemoryRatio(display, folder.path(), home.path(), x);
    const double largeMemory = LargeMemoryRatio(display, folder.path(), home.path(), x);
    const double idle = IdleRatio(display, folder.path(), home.path(), x);
    XCloseDisplay(x);
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    std::printf("drag ratio %.3f\n", drag);
    std::printf("memory ratio %.3f\n", memory);
    std::printf("memory ratio 4096 x 4096 %.3f\n", largeMemory);
    std::printf("idle ratio R %.3f\n", idle);
    const bool memoryHolds = memory > 0 && memory < 1.3 && largeMemory > 0 && largeMemory < 1.3;
    return drag > 0 && drag < 1.3 && memoryHolds && idle > 0 && idle < 1.2 ? 0 : 1;
}
