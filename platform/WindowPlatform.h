#pragma once

#include <QString>

// The variables that decide which window system a Qt program talks to.
struct DisplayEnvironment {
    QString qpaPlatform; // QT_QPA_PLATFORM: the user's own choice
    QString display; // DISPLAY: an X server, XWayland on a Wayland desktop
    QString waylandDisplay; // WAYLAND_DISPLAY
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

// Once the application object has started, gives QT_QPA_PLATFORM back its
// value from before the choice, so that the programs this one starts (a
// page's browser, a document's application) make their own.
void RestoreDisplayEnvironment(const DisplayEnvironment& environment);

// The platform name for Qt's windowless platform.
inline constexpr char OffscreenPlatform[] = "offscreen";
