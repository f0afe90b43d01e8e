#pragma once

#include "platform/WindowPlatform.h"
#include <QString>
#include <optional>

// Why a program that shows windows cannot show them on the platform chosen:
// no display is named, or the one named cannot be opened. Qt would abort
// there; asking first lets the program say so in one line and end. nullopt
// when the display answers, and for a platform the user chose that is not
// a display of ours to open (offscreen, or another plugin).
std::optional<QString> DisplayProblem(const DisplayEnvironment& environment, const WindowPlatformChoice& choice);
