#pragma once

// A desktop for the end-to-end tests of the real ZEL: an Xvfb server on a
// free display, ZEL on it with a home of its own, xdotool's answers and the
// root window's pixels.
#include "tests/e2e/ZelOnXvfb.h"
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
