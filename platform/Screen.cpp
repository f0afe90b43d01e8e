/*
 * Reads the primary screen's metrics, keeping the defaults where no usable value is reported.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr double TwipsPerInch = 1440.0;

// 96 dpi gives 1440 / 96 = 15; zero, negative and NaN all fail the negated test and get the
// default.
double TwipsPerPixel(double dotsPerInch)
{
    // A broken dpi report must not become a zero or negative divisor later.
    if (!(dotsPerInch > 0.0))
        return ScreenMetrics {}.twipsPerPixelX;
    return TwipsPerInch / dotsPerInch;
}

}

ScreenMetrics PrimaryScreenMetrics()
{
    ScreenMetrics metrics;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return metrics;
    const QSize size = screen->size();
    // Both sides change together, never one alone.
    if (size.width() > 0 && size.height() > 0) {
        metrics.widthPixels = size.width();
        metrics.heightPixels = size.height();
    }
    metrics.twipsPerPixelX = TwipsPerPixel(screen->logicalDotsPerInchX());
    metrics.twipsPerPixelY = TwipsPerPixel(screen->logicalDotsPerInchY());
    return metrics;
}
