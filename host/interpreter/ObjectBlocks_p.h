#pragma once

#include "host/interpreter/ParseState_p.h"

// OBJECT kind: opens a block of that kind. The lines up to ENDOBJECT are
// property lines of the block when the kind is valid.
void OpenObjectBlock(Host& host, ParseState& state, const QString& line);
// ENDOBJECT: ends the open block.
void CloseObjectBlock(Host& host, ParseState& state, const QString& line);
