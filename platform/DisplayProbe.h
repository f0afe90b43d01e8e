#pragma once

#include "platform/WindowPlatform.h"
#include <QString>
#include <optional>

// Why a program that shows windows has no display on the platform chosen:
// none is named. nullopt when one is, and for a platform the user chose
// that needs none of ours (offscreen, or another plugin).
std::optional<QString> MissingDisplay(const DisplayEnvironment& environment, const WindowPlatformChoice& choice);

// While it lives (from before the application object is made until after),
// a display that cannot be opened ends the program with one line on
// standard error, "PROGRAM needs a display: could not open the display
// ...", instead of Qt's lines and abort; what Qt says meanwhile is held
// back and passed on when it goes. The display is not asked beforehand: a
// connection of our own would make a display without other clients (Xvfb)
// reset when it closes, under the application's own connection.
class DisplayOpeningGuard {
public:
    DisplayOpeningGuard(const char* program, const DisplayEnvironment& environment, const WindowPlatformChoice& choice);
    ~DisplayOpeningGuard();
    DisplayOpeningGuard(const DisplayOpeningGuard&) = delete;
    DisplayOpeningGuard& operator=(const DisplayOpeningGuard&) = delete;
};
