#pragma once

#include <QString>

// The variables that decide which window system a Qt program talks to.
struct DisplayEnvironment {
    QString qpaPlatform; // QT_QPA_PLATFORM: the user's own choice
    QString display; // DISPLAY: an X server, XWayland on a Wayland desktop
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString noGlib; // QT_NO_GLIB: the user's own choice of Qt's event loop
};

DisplayEnvironment CurrentDisplayEnvironment();

// Whether the program will show windows, or only do work that needs none
// (the install actions, which may run from a terminal without a display).
enum class WindowUse { Windows, NoWindows };

// The platform a program runs its windows on, decided before the
// application object exists.
struct WindowPlatformChoice {
    // The Qt platform to use; empty leaves the choice to the user or to Qt.
    QString platform;
    // What will not work on the platform Qt picks; empty when all works.
    QString diagnostic;
};

// Moxlet windows place themselves, stay on top and move under the program's
// control; a Wayland platform allows none of that. So X11 is used whenever
// an X display (XWayland on Wayland desktops) is there, unless the user
// chose a platform. Work without windows runs on the offscreen platform when
// there is no display at all.
WindowPlatformChoice ChooseWindowPlatform(const DisplayEnvironment& environment, WindowUse use);

// Makes the choice the platform the application object will start on, and
// writes its diagnostic to standard error as a Qt warning.
void ApplyWindowPlatformChoice(const WindowPlatformChoice& choice);

// Makes the application object run Qt's own event loop instead of GLib's.
// Qt's wakes its loop once for any number of events posted before the loop
// runs; GLib's makes a system call for each, two for every control a script
// makes, which a Moxlet of many objects pays before its window shows.
void ChooseQtEventLoop();

// Once the application object has started, gives QT_QPA_PLATFORM and
// QT_NO_GLIB back their values from before the choices, so that the programs
// this one starts (a page's browser, a document's application) make their
// own.
void RestoreDisplayEnvironment(const DisplayEnvironment& environment);

// The platform name for Qt's windowless platform.
inline constexpr char OffscreenPlatform[] = "offscreen";
