#pragma once

#include "host/interpreter/ParseState_p.h"

// EVENT name, as a property line of an open BUTTON, INPUTBOX or BROWSER
// block: stores the lines up to ENDEVENT, uninterpreted, as that event's
// script of the block's record, and leaves the running call on the ENDEVENT
// line. A name the kind has no event of discards the lines.
void ReadEventBlock(Host& host, ParseState& state, const QString& line);
