#pragma once

#include "host/interpreter/ParseState_p.h"

// EXIT: closes the loading window, then the main window, which ends the
// Moxlet. The lines after it are still interpreted.
void ExitCommand(Host& host, ParseState& state, const QString& line);
