#pragma once

// A desktop for the end-to-end tests of the real ZEL: an Xvfb server on a
// free display, ZEL on it with a home of its own, xdotool's answers and the
// root window's pixels.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <string>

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
inline QString XdoTool(const QByteArray& display, const QStringList& arguments)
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
inline QStringList VisibleWindowsNamed(const QByteArray& display, const QString& caption)
{
    return XdoTool(display, { "search", "--onlyvisible", "--name", "^" + caption + "$" }).split('\n', Qt::SkipEmptyParts);
}

// Polls until the window shows or ZEL has ended; empty when it never showed.
inline QStringList WaitForWindow(const QByteArray& display, const QString& caption, const QProcess& zel)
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

// Where the root window's colour is published: as the desktop's picture
// (_XROOTPMAP_ID and _XSETROOT_ID), as wallpaper setters do; only as
// xsetroot's _XSETROOT_ID, which compositing managers draw and ZEL does not
// blend with; or nowhere.
enum class PublishRootPicture { Wallpaper, CompositorOnly, No };

// A connection of the test's own to the display: it paints the root window
// in one colour (as its background and, when asked, as the root pixmap a
// compositing manager draws) and reads the screen's pixels.
class ScreenRoot {
public:
    explicit ScreenRoot(const QByteArray& display);
    ~ScreenRoot();
    ScreenRoot(const ScreenRoot&) = delete;
    ScreenRoot& operator=(const ScreenRoot&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    void paint(QRgb color, PublishRootPicture publish = PublishRootPicture::CompositorOnly);
    QRgb pixel(int x, int y);
    // The screen's pixels in the rectangle.
    QImage grab(const QRect& rect);
    bool composited();

private:
    void* m_display;
};

inline bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 && std::abs(qBlue(a) - qBlue(b)) <= 4;
}

inline std::string Text(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).toStdString(); }

// Waits until the screen pixel has the colour; the colour it had last.
inline QRgb WaitForPixel(ScreenRoot& root, QPoint at, QRgb expected)
{
    QRgb seen = 0;
    QDeadlineTimer deadline(10000);
    do {
        seen = root.pixel(at.x(), at.y());
        if (Near(seen, expected))
            break;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return seen;
}

inline QRgb Blend(QRgb over, int alpha, QRgb under)
{
    const auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
    return qRgb(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)), mix(qBlue(over), qBlue(under)));
}
