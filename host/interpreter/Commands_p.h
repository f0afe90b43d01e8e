#pragma once

#include "host/interpreter/ParseState_p.h"

// EXIT: closes the loading window, then the main window, which ends the
// Moxlet. The lines after it are still interpreted.
void ExitCommand(Host& host, ParseState& state, const QString& line);

// MINIMIZE: gives frmMain a taskbar button, then minimises it.
void MinimizeCommand(Host& host, ParseState& state, const QString& line);

// NEW 'path' options: starts another host for the document at path, at the
// position options of the line, counted from this window's position when
// relative. A path that the new host would split into options is refused.
void NewCommand(Host& host, ParseState& state, const QString& line);
