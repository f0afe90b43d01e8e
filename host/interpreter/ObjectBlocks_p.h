#pragma once

#include "host/interpreter/ParseState_p.h"

// OBJECT kind: opens a block of that kind. The lines up to ENDOBJECT are
// property lines of the block when the kind is valid.
void OpenObjectBlock(Host& host, ParseState& state, const QString& line);
// ENDOBJECT: ends the open block.
void CloseObjectBlock(Host& host, ParseState& state, const QString& line);

// The address a browser opens for a location: a local page under the name
// the file system knows it by, so a location written with "\" or in another
// letter case finds its file.
QString BrowserAddress(const QString& location);
