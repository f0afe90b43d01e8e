#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Xlib's display, named without its header, whose macros clash with Qt's.
using XDisplay = struct _XDisplay;

// Waits for a MapNotify of a new top-level window (the display selects
// SubstructureNotifyMask on its root); false after 20 s.
bool WaitForMap(XDisplay* display);

struct FirstWindow {
    double seconds = 0;
    long rssKb = 0;
};

// Starts the program on the display with its own home and times it from the
// start to its first mapped window, then ends it; nullopt when it showed no
// window.
std::optional<FirstWindow> RunToFirstWindow(
    XDisplay* display, const QByteArray& displayName, const QString& home, const QString& program, const QStringList& arguments);
